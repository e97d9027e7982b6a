/*
 * Keeps a pair of float bounds and shifts, widens, samples and maps values against it. Ordering
 * happens only on construction; later changes write the bounds directly.
 */
#include "framework/helpers/MinMax.h"

#include <charconv>
#include <limits>

#include "engine/math/Random.h"

namespace Kelvo::Base::Runtime::Math {

namespace {

std::string FloatText(float value) {
    // Room enough for the shortest text of any float.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

MinMax::MinMax(float minimum, float maximum)
    : min(minimum < maximum ? minimum : maximum), max(minimum < maximum ? maximum : minimum) {}

MinMax::MinMax(std::span<const float> values)
    : min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max()) {
    // The bounds start inverted so that comparisons alone settle them: {3, 1, 2} gives 1 and 3.
    // NaN fails both tests and is skipped.
    for (float value : values) {
        if (value < min) min = value;
        if (value > max) max = value;
    }
}

MinMax& MinMax::Offset(float amount) {
    min += amount;
    max += amount;
    return *this;
}

MinMax& MinMax::Expand(float amount) {
    // A negative amount narrows the range.
    const float half = amount * 0.5f;
    min -= half;
    max += half;
    return *this;
}

float MinMax::GetRandomValue() const {
    return engine::Random::Range(min, max);
}

bool MinMax::Contains(float value) const {
    return min <= value && value <= max;
}

float MinMax::GetScaledValue(float part) const {
    return min + (max - min) * part;
}

float MinMax::InverseLerp(float value) const {
    // Equal bounds would divide by zero below.
    if (min == max) return 0;
    // In the range 2 to 6, a value of 3 gives 0.25.
    const float t = (value - min) / (max - min);
    if (t < 0) return 0;
    return t < 1 ? t : 1;
}

float MinMax::Clamp(float value) const {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

std::string MinMax::ToString() const {
    return FloatText(min) + " - " + FloatText(max);
}

}  // namespace Kelvo::Base::Runtime::Math
