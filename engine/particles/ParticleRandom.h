#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/math/Xoshiro128.h"

namespace engine {

/// A particle system's own generator (xoshiro128**): effects never draw from the engine's
/// global one, so the game's draws do not depend on which effects play. The draws have the
/// ranges and distributions of engine::Random's.
class ParticleRandom {
public:
    void Seed(std::uint64_t seed) { generator_ = Xoshiro128(seed); }

    /// Uniform in [0, 1], both ends possible.
    float Value();
    /// Uniform between min and max, both ends possible.
    float Range(float min, float max);
    /// Uniform in the unit ball (length <= 1).
    Vector3 InsideUnitSphere();
    /// Uniform on the unit sphere (length 1).
    Vector3 OnUnitSphere();

private:
    Xoshiro128 generator_{0};
};

}  // namespace engine
