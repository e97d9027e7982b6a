/*
 * Draws random elements and random orders from vectors, arrays and spans. Both public classes pass
 * a draw function, taking a minimum and an excluded maximum, to shared helpers that do the picking
 * and shuffling; the draw comes either from the engine's global generator or from a seeded one
 * held by reference. Taking several distinct items works differently: each element gets a random
 * key, and the elements with the lowest keys are copied out. Shuffles reorder the caller's
 * storage, while picks return copies.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Random.h"
#include "engine/math/SeededRandom.h"

namespace Kelvo::Base {

namespace detail {

// The draw functions work on int bounds, so a collection's size has to fit in an int.
inline int CountOf(std::size_t size) {
    return static_cast<int>(size);
}

// Forward Fisher-Yates: one draw per position, the last from [n - 1, n).
template <class T, class Draw>
void ShuffleSpan(std::span<T> items, Draw draw) {
    const int n = CountOf(items.size());
    // With four items the draws come from [0, 4), [1, 4), [2, 4) and [3, 4). Positions before i
    // are settled and not touched again.
    for (int i = 0; i < n; ++i) {
        // The element is held in tmp through the swap. When j equals i the slot is moved onto
        // itself and then refilled from tmp, so the element survives.
        T tmp = std::move(items[static_cast<std::size_t>(i)]);
        const auto j = static_cast<std::size_t>(draw(i, n));
        items[static_cast<std::size_t>(i)] = std::move(items[j]);
        items[j] = std::move(tmp);
    }
}

// Draw must exclude its upper bound, since a result equal to the size would index past the end.
// The empty case returns early because [0, 0) has nothing to draw, which also means T must be
// default-constructible.
template <class T, class Draw>
T PickFrom(std::span<const T> items, Draw draw) {
    if (items.empty()) return T{};
    return items[static_cast<std::size_t>(draw(0, CountOf(items.size())))];
}

// Gives the global generator the same two-int shape as the lambdas around a seeded generator, so
// the helpers can take either.
inline int EngineDraw(int min, int max) {
    return engine::Random::Range(min, max);
}

}  // namespace detail

/// Random picks and shuffles over growable lists, from the engine's global generator or from
/// a caller-owned seeded one (repeatable). Picks from an empty list give T{} without a draw.
class ListExtensions {
public:
    ListExtensions() = delete;

    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        // The null test has to come first, as it guards the dereference after it.
        return list == nullptr || list->empty();
    }

    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        return detail::PickFrom(std::span<const T>(list), detail::EngineDraw);
    }
    // The lambda captures the generator by reference, so the caller's own generator advances and
    // the next pick continues its sequence.
    template <class T>
    static T GetRandom(const std::vector<T>& list, engine::SeededRandom& random) {
        return detail::PickFrom(std::span<const T>(list),
                                [&](int min, int max) { return random.Next(min, max); });
    }

    /// Sets result in every case; false for an empty list.
    template <class T>
    static bool TryGetRandom(const std::vector<T>& list, T& result) {
        // Success is read from the list rather than from the picked value, because a real element
        // may equal T{}.
        const bool any = !list.empty();
        result = GetRandom(list);
        return any;
    }
    template <class T>
    static bool TryGetRandom(const std::vector<T>& list, engine::SeededRandom& random, T& result) {
        const bool any = !list.empty();
        result = GetRandom(list, random);
        return any;
    }

    /// A new list of min(count, size) elements from distinct positions, in random order; the
    /// source is untouched. Sorts the whole list by random keys, so it costs a full sort.
    template <class T>
    static std::vector<T> GetRandomItems(const std::vector<T>& list, int count) {
        // One key is drawn for each element whatever the count, so even a count of 0 advances the
        // global generator by the list's size.
        std::vector<float> keys(list.size());
        for (float& key : keys)
            key = engine::Random::Value();
        return TakeByKeys(list, keys, count);
    }
    template <class T>
    static std::vector<T> GetRandomItems(const std::vector<T>& list, engine::SeededRandom& random,
                                         int count) {
        // The number of draws depends on the list's size alone, so two calls with different counts
        // leave the seeded generator at the same point.
        std::vector<int> keys(list.size());
        for (int& key : keys)
            key = random.Next();
        return TakeByKeys(list, keys, count);
    }

    template <class T>
    static void Shuffle(std::vector<T>& list) {
        detail::ShuffleSpan(std::span<T>(list), detail::EngineDraw);
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::SeededRandom& random) {
        detail::ShuffleSpan(std::span<T>(list),
                            [&](int min, int max) { return random.Next(min, max); });
    }

private:
    // Sorts indices instead of elements, so the list stays as it is and only the taken elements
    // are copied. Keys {5, 1, 3} give the order {1, 2, 0}; with a count of 2 the result is
    // list[1], list[2].
    template <class T, class Key>
    static std::vector<T> TakeByKeys(const std::vector<T>& list, const std::vector<Key>& keys,
                                     int count) {
        std::vector<std::size_t> order(list.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Stable, so elements with equal keys keep their list order and the same keys give the
        // same result.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        // The sign is tested before the cast: a negative count turned into size_t would become
        // huge, and min would then take the whole list.
        const std::size_t taken =
            count <= 0 ? 0 : std::min(order.size(), static_cast<std::size_t>(count));
        std::vector<T> result;
        result.reserve(taken);
        for (std::size_t i = 0; i < taken; ++i)
            result.push_back(list[order[i]]);
        return result;
    }
};

/// The same picks and shuffle over fixed arrays (std::array, or any span of elements).
class ArrayExtensions {
public:
    ArrayExtensions() = delete;

    template <class T>
    static T GetRandom(std::span<const T> array) {
        return detail::PickFrom(array, detail::EngineDraw);
    }
    template <class T>
    static T GetRandom(std::span<const T> array, engine::SeededRandom& random) {
        return detail::PickFrom(array, [&](int min, int max) { return random.Next(min, max); });
    }
    // Template deduction does not convert a std::array to a span, so arrays need overloads that
    // make the span themselves.
    template <class T, std::size_t N>
    static T GetRandom(const std::array<T, N>& array) {
        return GetRandom(std::span<const T>(array));
    }
    template <class T, std::size_t N>
    static T GetRandom(const std::array<T, N>& array, engine::SeededRandom& random) {
        return GetRandom(std::span<const T>(array), random);
    }

    /// Sets result in every case; false for an empty array.
    template <class T>
    static bool TryGetRandom(std::span<const T> array, T& result) {
        // Emptiness can be read after the assignment, because a span's length does not change when
        // an element is written.
        result = GetRandom(array);
        return !array.empty();
    }
    template <class T>
    static bool TryGetRandom(std::span<const T> array, engine::SeededRandom& random, T& result) {
        result = GetRandom(array, random);
        return !array.empty();
    }
    template <class T, std::size_t N>
    static bool TryGetRandom(const std::array<T, N>& array, T& result) {
        return TryGetRandom(std::span<const T>(array), result);
    }
    template <class T, std::size_t N>
    static bool TryGetRandom(const std::array<T, N>& array, engine::SeededRandom& random,
                             T& result) {
        return TryGetRandom(std::span<const T>(array), random, result);
    }

    // The span is passed by value but views the caller's elements, so they are reordered in place.
    template <class T>
    static void Shuffle(std::span<T> list) {
        detail::ShuffleSpan(list, detail::EngineDraw);
    }
    template <class T>
    static void Shuffle(std::span<T> list, engine::SeededRandom& random) {
        detail::ShuffleSpan(list, [&](int min, int max) { return random.Next(min, max); });
    }
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& list) {
        Shuffle(std::span<T>(list));
    }
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& list, engine::SeededRandom& random) {
        Shuffle(std::span<T>(list), random);
    }
};

}  // namespace Kelvo::Base
