#pragma once

#include "engine/math/Xoshiro128.h"

namespace engine {

/// Caller-owned random generator (xoshiro128**), deterministic for a given seed.
class SeededRandom {
public:
    /// Seeded from the clock (and a counter, so instances made together still differ).
    SeededRandom();
    explicit SeededRandom(int seed);

    /// Uniform in [0, 1), 53 bits.
    double NextDouble();
    /// Uniform in [0, 1), 24 bits.
    float NextFloat();
    /// Uniform in [0, 2^31 - 1).
    int Next();
    /// Uniform in [0, max); 0 when max is 0. Throws std::out_of_range when max < 0.
    int Next(int max);
    /// Uniform in [min, max); min when max == min. Throws std::out_of_range when max < min.
    int Next(int min, int max);

private:
    Xoshiro128 generator_;
};

}  // namespace engine
