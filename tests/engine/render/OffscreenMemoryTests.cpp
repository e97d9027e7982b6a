#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "engine/data/SceneLoader.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// This process's resident memory in bytes; 0 where /proc does not tell it.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A window that never swaps (a screenshot run, a test) draws frame after frame into a target:
// what each frame streams to the GPU must not pile up. The Sandbox scene uses every stream the
// renderer has (instances, sprites, world text, particles and the UI), at a small target so
// that the frames go quickly.
TEST(OffscreenMemory, StaysFlatOverThousandsOfFramesWithoutASwap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
#endif
    if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm to read memory from";
    GlContext gl;
    ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
    DataFixture data;
    CopyRepositoryData(data);
    constexpr int kWidth = 135, kHeight = 240;
    Screen::SetSize(kWidth, kHeight);
    RenderSystem& renderer = data.GetEngine().Service<RenderSystem>();
    renderer.SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
    RenderTarget target(kWidth, kHeight);
    renderer.SetTarget(&target);
    std::string error;
    ASSERT_TRUE(SceneLoader(data.Assets()).Load("Sandbox", &error)) << error;

    // The first frames upload meshes and textures and warm the driver's pools.
    data.GetEngine().StepFrames(100);
    const std::size_t warm = ResidentBytes();
    data.GetEngine().StepFrames(3000);
    const std::size_t after = ResidentBytes();
    renderer.SetTarget(nullptr);
    renderer.SetBackend(nullptr);
    Screen::SetSize(540, 960);

    constexpr std::size_t kAllowed = 4 << 20;
    const double grownMb = (static_cast<double>(after) - static_cast<double>(warm)) / (1 << 20);
    EXPECT_LE(after, warm + kAllowed)
        << "resident memory grew by " << grownMb << " MB over 3000 frames";
}

}  // namespace
}  // namespace engine::fixtures
