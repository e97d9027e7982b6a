#pragma once

// Counts the allocations of the benchmark's thread, so that a benchmark can show that a hot
// path allocates nothing. Include it from exactly one file of a benchmark program: it replaces
// the global operator new and delete.

#include <cstdlib>
#include <new>

namespace bench {

/// Allocations made so far on this thread (what other threads allocate is not the frame's).
inline thread_local long long allocations = 0;

}  // namespace bench

// Out of line, so that the compiler does not pair a malloc it sees with a delete it sees.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++bench::allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
