#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// xoshiro128** pseudo-random generator: 128 bits of state, 32-bit outputs. The state must not
/// be all zeros; Seed() never produces that.
class Xoshiro128 {
public:
    using State = std::array<std::uint32_t, 4>;

    constexpr explicit Xoshiro128(std::uint64_t seed) : state_(Seed(seed)) {}

    /// State words from a 64-bit seed via splitmix64, so nearby seeds give unrelated streams.
    static constexpr State Seed(std::uint64_t seed) {
        State s{};
        for (int i = 0; i < 2; ++i) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[static_cast<std::size_t>(2 * i)] = static_cast<std::uint32_t>(z);
            s[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint32_t>(z >> 32);
        }
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
        return s;
    }

    constexpr std::uint32_t Next() {
        std::uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
        std::uint32_t t = state_[1] << 9;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = RotateLeft(state_[3], 11);
        return result;
    }

    /// Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    constexpr std::uint32_t NextBelow(std::uint32_t bound) {
        if (bound == 0) return 0;
        std::uint32_t threshold = (0u - bound) % bound;  // 2^32 mod bound
        for (;;) {
            std::uint32_t r = Next();
            if (r >= threshold) return r % bound;
        }
    }

    constexpr const State& GetState() const { return state_; }
    /// An all-zero state (which would only ever yield zeros) is replaced by Seed(0).
    constexpr void SetState(const State& state) {
        state_ = (state[0] | state[1] | state[2] | state[3]) == 0 ? Seed(0) : state;
    }

private:
    static constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) {
        return (x << k) | (x >> (32 - k));
    }

    State state_;
};

}  // namespace engine
