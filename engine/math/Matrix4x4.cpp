/*
 * Builds rotation, TRS and projection matrices, reads scale and rotation back out of a matrix, and
 * inverts it. The builders fill elements directly instead of multiplying separate matrices.
 * Determinant and Inverse share one set of 2x2 minors, and the sign of the determinant tells
 * LossyScale and Rotation whether the matrix mirrors.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Expects a unit quaternion, since nothing normalizes q here. A 90 degree turn about z has z = w =
// 0.7071, so zz and wz are 1 and the first column becomes (0, 1, 0): x turns to y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {{1.0f - (yy + zz), xy + wz, xz - wy, 0.0f},
            {xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f},
            {xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns equals Rotate * Scale, so the scale acts along the object's own axes
    // before the rotation.
    for (int row = 0; row < 3; ++row) {
        r.m[row] *= scale.x;
        r.m[4 + row] *= scale.y;
        r.m[8 + row] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// zNear and zFar must differ and aspect must not be 0. With near 1 and far 3 the z row is 2 * z -
// 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = zFar - zNear;
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    p(2, 2) = (zFar + zNear) / depth;
    p(2, 3) = -2.0f * zFar * zNear / depth;
    // Copies view z into w, so the later divide by w shrinks distant points.
    p(3, 2) = 1.0f;
    return p;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    Matrix4x4 p = Identity();
    // Each axis is scaled to a width of 2 and then centred: left 0 and right 4 give 0.5 * x - 1,
    // which runs from -1 to 1.
    p(0, 0) = 2.0f / (right - left);
    p(1, 1) = 2.0f / (top - bottom);
    p(2, 2) = 2.0f / (zFar - zNear);
    p(0, 3) = -(right + left) / (right - left);
    p(1, 3) = -(top + bottom) / (top - bottom);
    p(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return p;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    // w must not be 0; with a Perspective matrix w is the view z.
    float inverseW = 1.0f / r.w;
    return {r.x * inverseW, r.y * inverseW, r.z * inverseW};
}

Vector3 Matrix4x4::LossyScale() const {
    Vector3 scale{GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(),
                  GetColumn(2).XYZ().Magnitude()};
    // Column lengths cannot show a mirror, and the determinant does not tell which axis was
    // flipped. Scale (1, -2, 3) therefore reads back as (-1, 2, 3).
    if (Determinant() < 0.0f) scale.x = -scale.x;
    return scale;
}

Quaternion Matrix4x4::Rotation() const {
    Vector3 right = GetColumn(0).XYZ();
    if (Determinant() < 0.0f) right = -right;
    Vector3 up = GetColumn(1).XYZ();
    Vector3 forward = GetColumn(2).XYZ();
    // LookRotation re-orthogonalizes, taking forward exactly and up as closely as it can.
    if (forward.SqrMagnitude() > 0.0f && up.SqrMagnitude() > 0.0f) {
        return Quaternion::LookRotation(forward, up);
    }
    // With a z scale of 0 the forward column is lost, so it is rebuilt from the other two axes: x
    // cross y gives z.
    return Quaternion::LookRotation(Vector3::Cross(right, up), up);
}

namespace {

// 2x2 minors of the top two rows (s) and the bottom two rows (c); `a` is read row, column.
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
};

// Equal numbers in s and c use the same column pair, in the order 01, 02, 03, 12, 13, 23.
Minors ComputeMinors(const Matrix4x4& a) {
    Minors n;
    n.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    n.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return n;
}

float DeterminantOf(const Minors& n) {
    // Expands along the top two rows: each s is paired with the c of the two remaining columns,
    // such as s0 (columns 0, 1) with c5 (columns 2, 3).
    return n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
}

}  // namespace

float Matrix4x4::Determinant() const {
    return DeterminantOf(ComputeMinors(*this));
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Matrix4x4& a = *this;
    Minors n = ComputeMinors(a);
    float det = DeterminantOf(n);
    // The test is exact because a small determinant need not mean a singular matrix: a uniform
    // scale of 0.001 has about 1e-9 and still inverts.
    if (det == 0.0f) return Zero();
    float k = 1.0f / det;

    // Each element is a signed 3x3 cofactor, transposed and divided by the determinant. Columns 0
    // and 1 use the c minors, columns 2 and 3 the s minors.
    Matrix4x4 b;
    b(0, 0) = (a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3) * k;
    b(0, 1) = (-a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3) * k;
    b(0, 2) = (a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3) * k;
    b(0, 3) = (-a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3) * k;
    b(1, 0) = (-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1) * k;
    b(1, 1) = (a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1) * k;
    b(1, 2) = (-a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1) * k;
    b(1, 3) = (a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1) * k;
    b(2, 0) = (a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0) * k;
    b(2, 1) = (-a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0) * k;
    b(2, 2) = (a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0) * k;
    b(2, 3) = (-a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0) * k;
    b(3, 0) = (-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0) * k;
    b(3, 1) = (a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0) * k;
    b(3, 2) = (-a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0) * k;
    b(3, 3) = (a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0) * k;
    return b;
}

}  // namespace engine
