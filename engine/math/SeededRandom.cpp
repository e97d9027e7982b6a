/*
 * Draws random numbers from a generator owned by each instance. The methods share that one stream,
 * so repeating a seeded run takes the same calls in the same order.
 */
#include "engine/math/SeededRandom.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

std::uint64_t ClockSeed() {
    static std::atomic<std::uint64_t> counter{0};
    auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The multiplier is odd, so different counts give different products modulo 2^64 and instances
    // made on the same tick still get different seeds.
    return ticks ^ (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

SeededRandom::SeededRandom() : generator_(ClockSeed()) {}

SeededRandom::SeededRandom(int seed) : generator_(static_cast<std::uint32_t>(seed)) {}

double SeededRandom::NextDouble() {
    std::uint64_t high = generator_.Next() >> 5;  // 27 bits
    std::uint64_t low = generator_.Next() >> 6;   // 26 bits
    // The largest value is (2^53 - 1) / 2^53, exact in a double and below 1.
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

float SeededRandom::NextFloat() {
    return static_cast<float>(generator_.Next() >> 8) * (1.0f / 16777216.0f);
}

int SeededRandom::Next() {
    return static_cast<int>(generator_.NextBelow(0x7FFFFFFFu));
}

int SeededRandom::Next(int max) {
    if (max < 0) {
        throw std::out_of_range("SeededRandom::Next: max " + std::to_string(max) + " < 0");
    }
    return static_cast<int>(generator_.NextBelow(static_cast<std::uint32_t>(max)));
}

int SeededRandom::Next(int min, int max) {
    if (max < min) {
        throw std::out_of_range("SeededRandom::Next: max " + std::to_string(max) + " < min " +
                                std::to_string(min));
    }
    // Widened because the difference can overflow int: -2000000000 to 2000000000 spans 4000000000,
    // which still fits 32 unsigned bits.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + generator_.NextBelow(span));
}

}  // namespace engine
