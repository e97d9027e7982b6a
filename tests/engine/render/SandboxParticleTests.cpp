/*
 * Draws single particles into an offscreen target and judges them by the pixels read back. A test
 * usually renders the arena once, spawns a burst from a JSON template, renders again and compares
 * the two images at points projected through the arena's camera. The frame's particle count tells
 * a particle that was drawn but hidden from one that was never drawn. Every Render call also
 * advances the engine by a step, so the image without the burst has to be taken before spawning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// One still, long-lived yellow particle of size 2 where the emitter stands.
std::string Burst(const char* name, Vector3 at, const char* shape, float rotation) {
    // The name and shape go into the JSON unescaped, so they must hold no quotes or backslashes.
    // Numbers are written by to_string, so 1.5 becomes 1.500000.
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(]}, "components": [
      {"class": "ParticleSystem", "looping": false, "startSpeed": 0, "startSize": 2,
       "startLifetime": 10, "startRotation": )" +
           std::to_string(rotation) + R"(, "startColor": "#FFE000",
       "simulationSpace": "World",
       "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 1}]},
       "shape": {"shapeType": "None"}},
      {"class": "ParticleRenderer", "shape": ")" +
           shape + R"("}]})";
}

// Gives the largest gap of the three colour channels in 0 to 255 levels; alpha is ignored. Yellow
// against black gives 255, from red.
int MaxDifference(Color a, Color b) {
    auto level = [](float c) { return static_cast<int>(std::lround(c * 255)); };
    return std::max({std::abs(level(a.r) - level(b.r)), std::abs(level(a.g) - level(b.g)),
                     std::abs(level(a.b) - level(b.b))});
}

struct BillboardCase {
    const char* shape;
    float rotation;
    bool cornerInked;
    // GoogleTest prints the parameter with this when a case fails.
    friend std::ostream& operator<<(std::ostream& out, const BillboardCase& c) {
        return out << c.shape << " turned " << c.rotation;
    }
};

class ParticleFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        Screen::SetSize(540, 960);
        arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
        target = std::make_unique<RenderTarget>(540, 960);
        arena.Renderer().SetTarget(target.get());
        camera = Child(arena.SpawnArena(), "Camera").Get<Camera>();
    }
    void TearDown() override {
        // The renderer was given a plain pointer to the target, so it is detached before the
        // target is destroyed. The backend goes last, while gl still holds the context.
        arena.Renderer().SetTarget(nullptr);
        target.reset();
        arena.Renderer().SetBackend(nullptr);
    }
    SceneObject& SpawnBurst(const std::string& json) {
        arena.data.Write("templates/Burst.json", json);
        return Spawn(arena.data.Assets().LoadTemplate("templates/Burst"));
    }
    Image Render() {
        // The step draws the frame into the target, so the pixels are read after it. A burst due
        // at time 0 shows in the first Render after its spawn.
        arena.data.GetEngine().Step();
        Image image;
        target->ReadPixels(image);
        return image;
    }
    Color At(const Image& image, Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // Declared first, so it is destroyed after the arena and the target.
    GlContext gl;
    ArenaFixture arena;
    std::unique_ptr<RenderTarget> target;
    Camera* camera = nullptr;
    const Color yellow = Color(1, 0xE0 / 255.0f, 0);
};

// Adding the parameter interface here leaves ParticleFixture usable by the plain TEST_F cases
// below.
class ParticleDrawTest : public ParticleFixture,
                         public testing::WithParamInterface<BillboardCase> {};

TEST_P(ParticleDrawTest, ABurstFacesTheCameraWithItsShape) {
    const Vector3 at(0, 1.5f, -4);
    const Image before = Render();
    SceneObject& burst = SpawnBurst(Burst("Burst", at, GetParam().shape, GetParam().rotation));
    const Image after = Render();
    ASSERT_EQ(burst.Get<ParticleSystem>()->ParticleCount(), 1);
    EXPECT_EQ(arena.Renderer().LastFrame().particles, 1);

    EXPECT_LE(MaxDifference(At(after, at), yellow), 3) << "the centre is the particle's colour";
    // Near the quad's top-right corner along the camera's own axes (size 2: half-width 1).
    const Transform& eye = camera->GetTransform();
    // The point is 0.84 along both axes, about 1.19 from the centre. That is outside a circle of
    // radius 1 but inside an upright square of half-width 1. Turned by 45 degrees, the square
    // covers points whose two offsets add up to at most 1.41, and 1.68 is past that.
    const Vector3 corner = at + (eye.Right() + eye.Up()) * 0.84f;
    if (GetParam().cornerInked) {
        EXPECT_LE(MaxDifference(At(after, corner), yellow), 3);
    } else {
        EXPECT_LE(MaxDifference(At(after, corner), At(before, corner)), 3);
    }
    // The turned square reaches furthest, 1.41 along the axis, so 1.5 is clear of every shape.
    const Vector3 beyond = at + eye.Right() * 1.5f;
    EXPECT_LE(MaxDifference(At(after, beyond), At(before, beyond)), 3) << "nothing past the quad";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleDrawTest,
                         testing::Values(BillboardCase{"Round", 0, false},
                                         BillboardCase{"Square", 0, true},
                                         BillboardCase{"Square", 45, false}),
                         [](const auto& info) {
                             // Test names take no dots, so the angle is cut to an integer. It has
                             // to stay in the name, as it alone separates Square0 from Square45.
                             return std::string(info.param.shape) +
                                    std::to_string(static_cast<int>(info.param.rotation));
                         });

using ParticleDepthTest = ParticleFixture;

TEST_F(ParticleDepthTest, TheBoxHidesABurstBehindIt) {
    const Vector3 behind(0, 1, 2.5f);
    const Image before = Render();
    SpawnBurst(Burst("Hidden", behind, "Square", 0));
    const Image after = Render();
    // The particle was submitted, so the unchanged pixel below comes from the box covering it and
    // not from a missing burst.
    EXPECT_EQ(arena.Renderer().LastFrame().particles, 1);
    EXPECT_LE(MaxDifference(At(after, {0, 1, -1}), At(before, {0, 1, -1})), 2);
}

TEST_F(ParticleDepthTest, ADisabledRendererDrawsNothing) {
    SceneObject& burst = SpawnBurst(Burst("Off", {0, 1.5f, -4}, "Square", 0));
    // Switched off before the first step, so no frame has drawn the particle.
    burst.Get<ParticleRenderer>()->enabled = false;
    const Image image = Render();
    EXPECT_EQ(arena.Renderer().LastFrame().particles, 0);
    EXPECT_GT(MaxDifference(At(image, {0, 1.5f, -4}), yellow), 20);
}

}  // namespace
}  // namespace engine::fixtures
