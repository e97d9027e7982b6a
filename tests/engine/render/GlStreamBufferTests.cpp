/*
 * Runs GlStreamBuffer against a real offscreen GL context and reads the buffer back to see what
 * the writes left in it. A test calls BeginFrame, then Write, which returns the byte offset of the
 * data. Those offsets, the contents, the capacity and the count of orphaned stores show how the
 * buffer places data and when it starts a new store.
 */
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "engine/render/GlStreamBuffer.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

class GlStreamBufferTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no GL call is made without a
    // context.
    void SetUp() override { ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error; }

    // `count` floats counting up from `first`.
    static std::vector<float> Floats(std::size_t count, float first) {
        std::vector<float> values(count);
        std::iota(values.begin(), values.end(), first);
        return values;
    }
    // What the buffer's current store holds at `offset`.
    std::vector<float> ReadBack(const GlStreamBuffer& buffer, std::size_t offset,
                                std::size_t count) {
        // Starts as zeros and stays so if the mapping fails, which then shows as a mismatch with
        // the expected numbers. The buffer is left bound to GL_ARRAY_BUFFER.
        std::vector<float> values(count);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
        const void* from =
            glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                             static_cast<GLsizeiptr>(count * sizeof(float)), GL_MAP_READ_BIT);
        if (from) {
            std::memcpy(values.data(), from, count * sizeof(float));
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
        return values;
    }

    GlContext gl;
};

TEST_F(GlStreamBufferTest, WritesLandSideBySideAndEachKeepsItsData) {
    GlStreamBuffer buffer;
    buffer.BeginFrame();
    // Sizes that are not multiples of the alignment, so that a wrong rounding overlaps them.
    const std::size_t counts[] = {5, 1, 37, 200};
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        const std::vector<float> values = Floats(counts[i], 1000.0f * static_cast<float>(i));
        // Offsets and sizes are in bytes: the first write of 5 floats takes 20, so the second may
        // start no earlier than 20, rounded up to the alignment.
        offsets.push_back(buffer.Write(values.data(), values.size() * sizeof(float)));
    }
    // Reading starts only after the last write, so that a write that spilled over an earlier one
    // is caught.
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        SCOPED_TRACE(testing::Message() << "write " << i);
        EXPECT_EQ(offsets[i] % GlStreamBuffer::kAlignment, 0u);
        if (i > 0) {
            EXPECT_GE(offsets[i], offsets[i - 1] + counts[i - 1] * sizeof(float));
        }
        EXPECT_EQ(ReadBack(buffer, offsets[i], counts[i]),
                  Floats(counts[i], 1000.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(buffer.Orphans(), 1u) << "one store for all of them";
}

TEST_F(GlStreamBufferTest, AFullStoreIsOrphanedAndGrowsUntilAFrameFitsInIt) {
    GlStreamBuffer buffer;
    // A frame of ten writes of a tenth of a megabyte: more than the first store holds.
    constexpr std::size_t kFloats = 25'000;
    const std::vector<float> values = Floats(kFloats, 0);
    // Only the last offset is kept, because ReadBack sees the current store and earlier offsets
    // may belong to orphaned ones.
    std::size_t last = 0;
    for (int frame = 0; frame < 3; ++frame) {
        buffer.BeginFrame();
        for (int write = 0; write < 10; ++write)
            last = buffer.Write(values.data(), kFloats * sizeof(float));
    }
    EXPECT_GE(buffer.Capacity(), 10 * kFloats * sizeof(float)) << "a frame's worth";
    EXPECT_EQ(ReadBack(buffer, last, kFloats), values) << "the last write, after orphans";

    // The store has grown to a frame's worth by now, so the difference from this count covers only
    // the 20 steady frames.
    const std::uint64_t warm = buffer.Orphans();
    for (int frame = 0; frame < 20; ++frame) {
        buffer.BeginFrame();
        for (int write = 0; write < 10; ++write)
            buffer.Write(values.data(), kFloats * sizeof(float));
    }
    EXPECT_LE(buffer.Orphans() - warm, 20u) << "at most one new store a frame";
    EXPECT_GT(buffer.Orphans() - warm, 0u) << "a full store starts over";

    // One write larger than the store gets a store that holds it.
    const std::vector<float> large = Floats(buffer.Capacity() / sizeof(float) + 10, 7);
    const std::size_t at = buffer.Write(large.data(), large.size() * sizeof(float));
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(ReadBack(buffer, at, large.size()), large);
}

}  // namespace
}  // namespace engine::fixtures
