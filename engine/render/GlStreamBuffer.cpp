#include "engine/render/GlStreamBuffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace engine {

GlStreamBuffer::GlStreamBuffer() {
    glGenBuffers(1, &name_);
}

GlStreamBuffer::~GlStreamBuffer() {
    glDeleteBuffers(1, &name_);
}

void GlStreamBuffer::Orphan(std::size_t capacity) {
    // The same name with a new store: draws already issued keep reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    capacity_ = capacity;
    used_ = 0;
    orphanedFrame_ = frame_;
    ++orphans_;
}

std::size_t GlStreamBuffer::Write(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    if (bytes == 0) return used_;
    if (used_ + bytes > capacity_) {
        std::size_t capacity = std::max(capacity_, kInitialCapacity);
        // Filling a store twice in one frame would orphan every frame: keep a frame's worth.
        if (orphanedFrame_ == frame_) capacity = std::max(capacity, capacity_ * 2);
        while (capacity < bytes)
            capacity *= 2;
        Orphan(capacity);
    }
    const std::size_t offset = used_;
    void* to = glMapBufferRange(
        GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (to) {
        std::memcpy(to, data, bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(bytes), data);
    }
    used_ = (offset + bytes + kAlignment - 1) / kAlignment * kAlignment;
    return offset;
}

}  // namespace engine
