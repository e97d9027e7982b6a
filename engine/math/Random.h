#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Xoshiro128.h"

namespace engine {

/// The engine's global random generator (xoshiro128**). It starts from a fixed seed
/// (DefaultSeed), so runs are repeatable unless the app reseeds it. Not thread-safe: use it
/// from the game thread, and SeededRandom elsewhere.
class Random {
public:
    using State = Xoshiro128::State;

    static constexpr int DefaultSeed = 0x5EED;

    static void InitState(int seed);
    static State GetState();
    /// An all-zero state is replaced by a valid one (see Xoshiro128::SetState).
    static void SetState(const State& state);

    /// Uniform in [0, 1], both ends possible (a 24-bit integer over 2^24 - 1).
    static float Value();
    /// Uniform between min and max, both ends possible; min > max gives [max, min].
    static float Range(float min, float max);
    /// Uniform in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);

    /// Uniform in the unit disc (length <= 1).
    static Vector2 InsideUnitCircle();
    /// Uniform in the unit ball (length <= 1).
    static Vector3 InsideUnitSphere();
    /// Uniform on the unit sphere (length 1).
    static Vector3 OnUnitSphere();
    /// Uniform over all rotations.
    static Quaternion RotationUniform();
};

}  // namespace engine
