#pragma once

#include <algorithm>
#include <cstddef>

namespace engine {

/// Asks the processor for the memory of an object, up to its first four cache lines, ahead of
/// reading it: a hint for loops over objects spread across the heap. Nothing is read.
template <class T>
void Prefetch(const T* object) {
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < std::min<std::size_t>(sizeof(T), 256); offset += 64)
        __builtin_prefetch(bytes + offset);
}

/// The same for the elements of an array, all of them.
template <class T>
void PrefetchAll(const T* first, std::size_t count) {
    const auto* bytes = reinterpret_cast<const char*>(first);
    for (std::size_t offset = 0; offset < count * sizeof(T); offset += 64)
        __builtin_prefetch(bytes + offset);
}

}  // namespace engine
