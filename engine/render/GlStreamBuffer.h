#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// An array buffer that a frame's changing data (instances, vertices) is streamed through,
/// reusing one store: each write lands in the next free range, mapped without waiting for the
/// GPU, which may still be reading the ranges before it. When a write does not fit, the store
/// is orphaned once (the driver retires the old one when the GPU is done with it) and writing
/// starts again at its start; a store that fills up within one frame is doubled, so that in
/// the long run a frame orphans at most once. Needs a current GL context for its whole life.
class GlStreamBuffer {
public:
    GlStreamBuffer();
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    /// Marks the start of a frame, for the growth rule.
    void BeginFrame() { ++frame_; }
    /// Copies `bytes` from `data` into the buffer and leaves it bound to GL_ARRAY_BUFFER; the
    /// offset of the copy in the buffer, a multiple of kAlignment.
    std::size_t Write(const void* data, std::size_t bytes);

    unsigned Name() const { return name_; }
    std::size_t Capacity() const { return capacity_; }
    /// Stores given up so far (each a new store for the driver).
    std::uint64_t Orphans() const { return orphans_; }

    static constexpr std::size_t kAlignment = 64;
    static constexpr std::size_t kInitialCapacity = std::size_t{256} << 10;

private:
    void Orphan(std::size_t capacity);

    unsigned name_ = 0;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t orphanedFrame_ = ~std::uint64_t{0};
    std::uint64_t orphans_ = 0;
};

}  // namespace engine
