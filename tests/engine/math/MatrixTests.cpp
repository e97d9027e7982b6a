/*
 * Checks Matrix4x4 against independent calculations: points moved by hand with a quaternion,
 * products that must give the identity, and corners of a view volume that must land on the clip
 * cube. One table of position, rotation and scale feeds the composition, inverse and decomposition
 * tests, so a case added there reaches all three. Tolerances are wider where large positions or
 * chained products add float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace engine {
namespace {

using fixtures::Near;
using fixtures::SameRotation;

::testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                      float tolerance = 1e-5f) {
    // Elements are stored column by column, so index i is row i % 4 and column i / 4; index 13 is
    // row 1, column 3.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "element m[" << i << "] (row " << i % 4 << ", column " << i / 4 << ") is "
                   << actual.m[i] << ", expected " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Angles are in degrees, as Quaternion::Euler takes them.
struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The scales must stay non-zero: a zero would make the matrix singular, and the inverse and
// rotation tests could not recover the input. The last case has a negative x scale, which flips
// handedness.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 12}, {30, -45, 170}, {2, 0.5f, 3}},
    {{100, -200, 50}, {89, 10, -20}, {0.1f, 4, 1}},
    {{0, 3, 0}, {-60, 200, 15}, {-1, 2, 2}},  // mirrored
};

TEST(MathMatrix4x4, StorageIsColumnMajor) {
    Matrix4x4 t = Matrix4x4::Translate({7, 8, 9});
    // The translation fills column 3, which starts at 3 * 4 = 12.
    EXPECT_EQ(t.m[12], 7.0f);
    EXPECT_EQ(t.m[13], 8.0f);
    EXPECT_EQ(t.m[14], 9.0f);
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_TRUE(Vector4::ExactlyEquals(t.GetColumn(3), {7, 8, 9, 1}));
    EXPECT_TRUE(Vector4::ExactlyEquals(t.GetRow(0), {1, 0, 0, 7}));
    EXPECT_TRUE(Vector3::ExactlyEquals(t.GetPosition(), {7, 8, 9}));
    t.SetColumn(1, {1, 2, 3, 4});
    EXPECT_EQ(t(2, 1), 3.0f);
    EXPECT_TRUE(MatrixNear(t.Transpose().Transpose(), t));
    // Column 1 now makes the matrix asymmetric, so a Transpose that returned its input would fail
    // here, although the double transpose above would pass.
    EXPECT_EQ(t.Transpose()(1, 2), t(2, 1));
}

TEST(MathMatrix4x4, MultiplyPointMatchesComposingByHand) {
    const Vector3 point{1.5f, -2, 0.25f};
    for (const TrsCase& c : kTrsCases) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, r, c.scale);
        // The order is scale, rotate, translate. With an uneven scale, rotating first would give
        // another point.
        Vector3 byHand = c.position + r * Vector3::Scale(c.scale, point);
        EXPECT_TRUE(Near(m.MultiplyPoint(point), byHand, 1e-3f)) << c.euler;
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(point), byHand, 1e-3f)) << c.euler;
        // A vector is a direction, so the position must have no effect on it.
        EXPECT_TRUE(Near(m.MultiplyVector(point), r * Vector3::Scale(c.scale, point), 1e-4f));
        // The rightmost factor acts first, so the product reads in the reverse of the order of
        // application.
        EXPECT_TRUE(MatrixNear(
            m, Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(c.scale),
            1e-4f));
    }
}

TEST(MathMatrix4x4, InverseRoundTripsPoints) {
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-40, 7.5f, 0.01f}};
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        Matrix4x4 inverse = m.Inverse();
        EXPECT_TRUE(MatrixNear(m * inverse, Matrix4x4::Identity(), 1e-4f)) << c.euler;
        EXPECT_TRUE(MatrixNear(inverse * m, Matrix4x4::Identity(), 1e-4f)) << c.euler;
        for (const Vector3& p : points) {
            EXPECT_TRUE(Near(inverse.MultiplyPoint(m.MultiplyPoint(p)), p, 2e-3f)) << c.euler;
        }
    }
}

TEST(MathMatrix4x4, InverseOfAGeneralMatrix) {
    Matrix4x4 m;
    const float values[16] = {2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 4, 1, 2, 1};
    for (int i = 0; i < 16; ++i)
        m.m[i] = values[i];
    EXPECT_TRUE(MatrixNear(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
    // The determinant of an inverse is the reciprocal of the original, so the product must be 1.
    EXPECT_NEAR(m.Determinant() * m.Inverse().Determinant(), 1.0f, 1e-5f);

    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    EXPECT_TRUE(MatrixNear(p * p.Inverse(), Matrix4x4::Identity(), 1e-4f));

    // Flattening y loses information, so no inverse exists; the result is then the zero matrix
    // rather than infinities or NaN.
    Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(singular.Determinant(), 0.0f);
    EXPECT_TRUE(Matrix4x4::ExactlyEquals(singular.Inverse(), Matrix4x4::Zero()));
}

TEST(MathMatrix4x4, RotationAndLossyScaleRecoverTrs) {
    for (const TrsCase& c : kTrsCases) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, r, c.scale);
        // A mirrored matrix does not tell which axis was flipped, since a different rotation with
        // the flip on y gives the same matrix. The mirrored case requires the sign to be reported
        // on x, and the rotation below must fit that choice.
        EXPECT_TRUE(Near(m.LossyScale(), c.scale, 1e-4f)) << c.euler;
        EXPECT_TRUE(SameRotation(m.Rotation(), r, 0.02f)) << c.euler;
        EXPECT_TRUE(Near(m.GetPosition(), c.position));
    }
}

TEST(MathMatrix4x4, PerspectiveMapsTheFrustumToTheClipCube) {
    const float fov = 60;
    const float aspect = 2;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, 1, 100);
    // Half the view height at depth 1, tan(30 degrees) = 0.577. It grows with depth to 57.7 at
    // 100, and the half width is aspect times that.
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // The camera looks along +z, and MultiplyPoint must divide by w for near and far to land on -1
    // and 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, 1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, 100}), {0, 0, 1}, 1e-4f));
    // Top-right corner of the far plane.
    EXPECT_TRUE(Near(p.MultiplyPoint({100 * halfHeight * aspect, 100 * halfHeight, 100}), {1, 1, 1},
                     1e-4f));
    // Behind the near plane's depth but inside: depth strictly between.
    EXPECT_GT(p.MultiplyPoint({0, 0, 10}).z, -1.0f);
    // Depth is not linear after the divide: z = 10 lands at 101 / 99 - 200 / 990 = 0.818, already
    // close to the far end.
    EXPECT_LT(p.MultiplyPoint({0, 0, 10}).z, 1.0f);
}

TEST(MathMatrix4x4, OrthoMapsTheBoxToTheClipCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 10}), {1, 1, 1}));
    // Depth is linear here, so the midpoint (0.5 + 10) / 2 = 5.25 maps to 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 5.25f}), {0, 0, 0}));
}

}  // namespace
}  // namespace engine
