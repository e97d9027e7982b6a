/*
 * Gives the math tests readable failure messages and comparisons with a tolerance. The stream
 * operators sit in the namespace of the math types, where argument-dependent lookup finds them for
 * GoogleTest and for the messages built here. Near compares component by component, while
 * SameRotation compares the angle between two quaternions. Both return an AssertionResult, so
 * EXPECT_TRUE prints the values involved.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace engine::fixtures {

// The limit is inclusive and applies to each component, not to the length of the difference. A NaN
// component makes its comparison false and so fails.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected,
                                       float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

/// Same rotation (q or -q) within an angle in degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
    double a[4] = {actual.x, actual.y, actual.z, actual.w};
    double b[4] = {expected.x, expected.y, expected.z, expected.w};
    // The lengths serve only the zero check. The inputs need not be normalised, because scaling
    // either one scales both arguments of atan2 equally.
    double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
    double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2] + b[3] * b[3]);
    // Without this exit a zero quaternion would give atan2(0, 0) = 0 and match any rotation.
    if (na == 0.0 || nb == 0.0) return ::testing::AssertionFailure() << "zero quaternion";
    // d = conjugate(a) * b: the rotation between them; its angle is 2 atan2(|xyz|, |w|).
    double dx = a[3] * b[0] - a[0] * b[3] - a[1] * b[2] + a[2] * b[1];
    double dy = a[3] * b[1] - a[1] * b[3] - a[2] * b[0] + a[0] * b[2];
    double dz = a[3] * b[2] - a[2] * b[3] - a[0] * b[1] + a[1] * b[0];
    double dw = a[3] * b[3] + a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // The absolute value of dw makes q and -q agree: for b = -a with unit length, d is (0, 0, 0,
    // -1) and the angle is 0 rather than 360 degrees. Unlike acos of dw, atan2 stays accurate for
    // tiny angles.
    double angle =
        2.0 * std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz), std::fabs(dw)) * 57.29577951308232;
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " differs from " << expected << " by " << angle << " degrees";
}

}  // namespace engine::fixtures
