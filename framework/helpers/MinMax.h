#pragma once

#include <span>
#include <string>

#include "engine/data/FieldVisitor.h"

namespace Kelvo::Base::Runtime::Math {

/// A float range. The changing methods change it in place and return it, so they chain.
struct MinMax {
    float min = 0;
    float max = 0;

    MinMax() = default;
    /// Orders the two bounds.
    MinMax(float minimum, float maximum);
    /// The range covering every value; with no values min stays at the largest float and max
    /// at its negation, so min is above max.
    explicit MinMax(std::span<const float> values);

    MinMax& Offset(float amount);
    /// Widens the whole range by amount, half on each side.
    MinMax& Expand(float amount);

    /// A draw from the engine's global generator in [min, max], both ends possible.
    float GetRandomValue() const;
    /// Both ends included.
    bool Contains(float value) const;
    /// min + (max - min) * part, not clamped.
    float GetScaledValue(float part) const;
    /// Where value lies in the range, clamped to [0, 1]; 0 for an empty-width range.
    float InverseLerp(float value) const;
    float Clamp(float value) const;
    /// "min - max", each in the shortest text that reads back as the same float.
    std::string ToString() const;

    void Fields(engine::FieldVisitor& v) {
        v.Field("min", min);
        v.Field("max", max);
    }

    friend bool operator==(const MinMax&, const MinMax&) = default;
};

}  // namespace Kelvo::Base::Runtime::Math
