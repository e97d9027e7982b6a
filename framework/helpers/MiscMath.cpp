/*
 * Snaps numbers to multiples of a step by dividing, rounding the quotient and multiplying back,
 * and adds small angle and 2D rotation helpers. A zero step returns the input in the float forms
 * and 0 in the integer forms. The integer forms clamp twice, at the conversion and again at the
 * multiplication.
 */
#include "framework/helpers/MiscMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Kelvo::Base::Runtime::Math {

namespace {

// Round half to even without depending on the floating-point rounding mode.
double RoundHalfEven(double q) {
    const double lower = std::floor(q);
    const double rest = q - lower;
    if (rest > 0.5) return lower + 1;
    if (rest < 0.5) return lower;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// Converting a double outside the int range (or NaN) is undefined; clamp it first.
int SaturatingInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int SaturatingMultiply(int a, int b) {
    // Widened before multiplying, since the product of two ints fits in 64 bits.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(product);
}

}  // namespace

float MiscMath::RoundTo(float f, float roundTo) {
    if (roundTo == 0) return f;
    // With step 5, both 7.5 and 12.5 give 10, from quotients 1.5 and 2.5.
    const float q = f / roundTo;
    return static_cast<float>(RoundHalfEven(q)) * roundTo;
}

int MiscMath::RoundToInt(float f, int roundTo) {
    if (roundTo == 0) return 0;
    const float q = f / static_cast<float>(roundTo);
    return SaturatingMultiply(SaturatingInt(RoundHalfEven(q)), roundTo);
}

float MiscMath::FloorTo(float f, float floorTo) {
    if (floorTo == 0) return f;
    // Goes towards negative infinity, not zero: -7 with step 5 gives -10.
    return std::floor(f / floorTo) * floorTo;
}

int MiscMath::FloorToInt(float f, int floorTo) {
    if (floorTo == 0) return 0;
    return SaturatingMultiply(SaturatingInt(std::floor(f / static_cast<float>(floorTo))), floorTo);
}

float MiscMath::CeilTo(float f, float ceilTo) {
    if (ceilTo == 0) return f;
    return std::ceil(f / ceilTo) * ceilTo;
}

int MiscMath::CeilToInt(float f, int ceilTo) {
    if (ceilTo == 0) return 0;
    return SaturatingMultiply(SaturatingInt(std::ceil(f / static_cast<float>(ceilTo))), ceilTo);
}

float MiscMath::GetShortAngle(float angle) {
    // Takes off at most one turn: 270 becomes -90, while 180 stays.
    return angle > 180 ? angle - 360 : angle;
}

engine::Quaternion MiscMath::LookRotation2D(engine::Vector2 direction) {
    // The direction is passed as the up vector with forward held fixed, so the rotation turns
    // within the xy plane.
    return engine::Quaternion::LookRotation(engine::Vector3::Forward(),
                                            engine::Vector3(direction.x, direction.y, 0));
}

}  // namespace Kelvo::Base::Runtime::Math
