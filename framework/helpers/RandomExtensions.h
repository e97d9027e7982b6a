#pragma once

#include <concepts>

#include "engine/math/Vector3.h"

namespace Kelvo::Base {

/// Draws from the engine's global generator, whose value is uniform in [0, 1], both ends
/// possible.
struct EngineRandomHelper {
    /// +1 when the draw is at least 0.5, else -1.
    static float Sign();
    static int SignAsInt();
    /// A sign draw first, then a draw in [min, max] that takes that sign.
    static float SignedRange(float min, float max);
    /// True when the draw is strictly above 0.5.
    static bool Bool();
    /// Each axis drawn in [min, max], in the order x, y, z.
    static engine::Vector3 Range(engine::Vector3 min, engine::Vector3 max);
};

/// A caller-owned generator, such as engine::SeededRandom, drawing doubles in [0, 1).
template <class R>
concept UnitDoubleSource = requires(R& r) {
    { r.NextDouble() } -> std::convertible_to<double>;
};

template <UnitDoubleSource R>
float NextFloat(R& r) {
    return static_cast<float>(r.NextDouble());
}

template <UnitDoubleSource R>
float NextFloat(R& r, float min, float max) {
    return (max - min) * static_cast<float>(r.NextDouble()) + min;
}

/// -1 when the draw is below 0.5, else +1.
template <UnitDoubleSource R>
float NextSign(R& r) {
    return r.NextDouble() < 0.5 ? -1.0f : 1.0f;
}

template <UnitDoubleSource R>
int NextSignAsInt(R& r) {
    return r.NextDouble() < 0.5 ? -1 : 1;
}

/// True when the draw is at least 0.5.
template <UnitDoubleSource R>
bool NextBool(R& r) {
    return r.NextDouble() >= 0.5;
}

}  // namespace Kelvo::Base
