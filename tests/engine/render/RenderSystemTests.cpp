#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// Records what the renderer asks for, in place of drawing it.
class RecordingBackend : public NullBackend {
public:
    struct Call {
        std::uint64_t meshId;
        ShaderKind shader;
        int instances;
        std::vector<float> firstInstance;
        std::vector<float> allInstances;
    };
    void BeginCamera(const CameraPass& pass) override {
        NullBackend::BeginCamera(pass);
        passes.push_back(pass);
    }
    void Draw(const DrawBatch& batch) override {
        calls.push_back(
            {batch.mesh->Id(), batch.shader, batch.instanceCount,
             std::vector<float>(batch.instances, batch.instances + kInstanceFloats),
             std::vector<float>(batch.instances,
                                batch.instances + kInstanceFloats * batch.instanceCount)});
    }
    std::vector<CameraPass> passes;
    std::vector<Call> calls;
};

class RenderSystemTest : public testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<RecordingBackend>();
        backend = owned.get();
        arena.Renderer().SetBackend(std::move(owned));
        root = &arena.SpawnArena();
    }
    void Frame() {
        backend->passes.clear();
        backend->calls.clear();
        arena.data.GetEngine().Step();
    }
    MeshRenderer& AddBox(const char* name, Vector3 at, Vector3 size = {2, 2, 2}) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(at);
        MeshRenderer& renderer = object.Add<MeshRenderer>();
        renderer.mesh.size = size;
        renderer.RebuildMesh();
        return renderer;
    }

    ArenaFixture arena;
    RecordingBackend* backend = nullptr;
    SceneObject* root = nullptr;
};

TEST_F(RenderSystemTest, TheArenaRunsWithoutGl) {
    Frame();
    const RenderStats& stats = arena.Renderer().LastFrame();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.drawCalls, 2) << "ground and box";
    EXPECT_EQ(stats.triangles, 2 + 12);
    ASSERT_EQ(backend->passes.size(), 1u);
    EXPECT_TRUE(backend->passes[0].clearColor);

    RenderTarget target(32, 16);
    arena.Renderer().SetTarget(&target);
    Frame();
    Image image;
    target.ReadPixels(image);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.At(31, 15), Color(0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f))
        << "the null backend clears to the sky colour and draws nothing";
    arena.Renderer().SetTarget(nullptr);
}

TEST_F(RenderSystemTest, RepeatedMeshesDrawInOneCallWithEachOnesPoseAndColour) {
    for (int i = 0; i < 200; ++i) {
        MeshRenderer& box =
            AddBox("Crate", {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        if (i == 0) box.GetMaterial().color = Color::Blue();
    }
    Frame();
    // The arena's box has the same shape as the crates: 201 in one call, plus the ground.
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 2);
    EXPECT_EQ(arena.Renderer().LastFrame().instances, 202);
    int largest = 0;
    for (const auto& call : backend->calls)
        largest = std::max(largest, call.instances);
    EXPECT_EQ(largest, 201);

    AddBox("Tall", {0, 0, 0}, {1, 3, 1});
    Frame();
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 3) << "another shape, another call";
}

TEST_F(RenderSystemTest, OnlyDrawnRenderersOnTheCamerasLayersAreDrawn) {
    struct Case {
        const char* name;
        void (*change)(MeshRenderer&);
    };
    const Case cases[] = {
        {"disabled renderer", [](MeshRenderer& r) { r.enabled = false; }},
        {"inactive object", [](MeshRenderer& r) { r.Owner().SetActive(false); }},
        {"layer outside the mask", [](MeshRenderer& r) { r.Owner().SetLayer(5); }},
        {"no mesh", [](MeshRenderer& r) { r.SetMesh(nullptr); }},
    };
    Camera& camera = *Child(*root, "Camera").Get<Camera>();
    camera.cullingMask = ~(1 << 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& sphere = AddBox("Odd", {3, 0, 0}, {1, 1, 3});
        Frame();
        ASSERT_EQ(arena.Renderer().LastFrame().drawCalls, 3);
        c.change(sphere);
        Frame();
        EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 2);
        DestroyImmediate(sphere.Owner());
    }
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndOnlyTheFirstClearsColour) {
    SceneObject& overlay = SceneObject::Create("Overlay");
    Camera& second = overlay.Add<Camera>();
    second.depth = -1;
    second.clearColor = Color::Black();
    Frame();
    ASSERT_EQ(backend->passes.size(), 2u);
    EXPECT_EQ(backend->passes[0].skyTop, Color::Black()) << "depth -1 draws first";
    EXPECT_TRUE(backend->passes[0].clearColor);
    EXPECT_FALSE(backend->passes[1].clearColor);
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 4);
}

TEST_F(RenderSystemTest, SpritesDrawAfterMeshesInSortingOrder) {
    Renderer::SetSortingLayers({"Back", "Default", "Front"});
    // Sizes differ so that each sprite has a quad of its own and a call of its own.
    auto sprite = [&](const char* layer, int order, Color color, float width) {
        SceneObject& object = SceneObject::Create("Sprite");
        SpriteRenderer& s = object.Add<SpriteRenderer>();
        s.sortingLayerName = layer;
        s.sortingOrder = order;
        s.color = color;
        s.size = {width, 1};
        s.RebuildQuad();
    };
    sprite("Front", 0, Color::Red(), 1);
    sprite("Back", 5, Color::Green(), 2);
    sprite("Front", -1, Color::Blue(), 3);
    Frame();
    ASSERT_EQ(backend->calls.size(), 5u);
    EXPECT_NE(backend->calls[0].shader, ShaderKind::Sprite);
    EXPECT_NE(backend->calls[1].shader, ShaderKind::Sprite);
    const Color expected[] = {Color::Green(), Color::Blue(), Color::Red()};
    for (int i = 0; i < 3; ++i) {
        const auto& call = backend->calls[2 + i];
        EXPECT_EQ(call.shader, ShaderKind::Sprite);
        EXPECT_EQ(Color(call.firstInstance[16], call.firstInstance[17], call.firstInstance[18]),
                  expected[i])
            << "sprite " << i;
    }
    Renderer::SetSortingLayers({});
}

TEST_F(RenderSystemTest, BarsOfOneSizeShareAQuadAndDrawInOneCallInSortingOrder) {
    const Color colors[] = {Color::Red(), Color::Green(), Color::Blue()};
    const int orders[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer& s = SceneObject::Create("Bar").Add<SpriteRenderer>();
        s.size = {1, 0.15f};
        s.RebuildQuad();
        s.sortingOrder = orders[i];
        s.color = colors[i];
    }
    Frame();
    ASSERT_EQ(backend->calls.size(), 3u) << "ground, box and one call for the bars";
    const auto& bars = backend->calls[2];
    ASSERT_EQ(bars.instances, 3);
    const Color expected[] = {Color::Green(), Color::Blue(), Color::Red()};
    for (int i = 0; i < 3; ++i) {
        const float* instance = &bars.allInstances[static_cast<std::size_t>(i * kInstanceFloats)];
        EXPECT_EQ(Color(instance[16], instance[17], instance[18]), expected[i]) << "bar " << i;
    }
}

TEST_F(RenderSystemTest, InstancesCarryTheWorldMatrix) {
    MeshRenderer& box = *Child(*root, "Box").Get<MeshRenderer>();
    box.GetTransform().SetPosition({4, 5, 6});
    SceneObject& ground = Child(*root, "Ground");
    ground.SetActive(false);
    Frame();
    ASSERT_EQ(backend->calls.size(), 1u);
    const auto& m = backend->calls[0].firstInstance;
    EXPECT_EQ(Vector3(m[12], m[13], m[14]), Vector3(4, 5, 6));
}

TEST_F(RenderSystemTest, DebugLinesLastTheirDurationInGameTime) {
    if (!DebugLines::Enabled()) GTEST_SKIP() << "debug lines are left out of release builds";
    struct Case {
        float duration;
        int framesDrawn;
    };
    // Frames are 1/60 s.
    const Case cases[] = {{0, 1}, {1 / 60.0f, 1}, {0.05f, 3}, {0.5f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s");
        DebugLines::Add({0, 0, 0}, {1, 1, 1}, Color::Red(), c.duration);
        int drawn = 0;
        for (int frame = 0; frame < 100; ++frame) {
            Frame();
            drawn += arena.Renderer().LastFrame().lines;
        }
        EXPECT_EQ(drawn, c.framesDrawn);
        EXPECT_TRUE(DebugLines::Lines().empty());
    }
    DebugLines::Add({0, 0, 0}, {1, 0, 0}, Color::Red(), 0, false);
    DebugLines::Add({0, 0, 0}, {0, 1, 0}, Color::Red(), 0, true);
    Frame();
    EXPECT_EQ(arena.Renderer().LastFrame().lines, 2) << "with and without depth test";
}

// Also notes where each frame was begun.
class FrameRecordingBackend : public RecordingBackend {
public:
    struct Frame {
        RenderTarget* target;
        int width;
        int height;
    };
    void BeginFrame(RenderTarget* target, int width, int height) override {
        RecordingBackend::BeginFrame(target, width, height);
        frames.push_back({target, width, height});
    }
    std::vector<Frame> frames;
};

TEST_F(RenderSystemTest, RenderCamerasDrawsJustThoseCamerasIntoTheTargetNow) {
    auto owned = std::make_unique<FrameRecordingBackend>();
    FrameRecordingBackend& frames = *owned;
    backend = owned.get();
    arena.Renderer().SetBackend(std::move(owned));
    Camera& main = *Child(*root, "Camera").Get<Camera>();
    SceneObject& overlay = SceneObject::Create("Overlay");
    Camera& second = overlay.Add<Camera>();
    second.depth = 5;
    second.clearColor = Color::Black();
    Frame();
    const RenderStats before = arena.Renderer().LastFrame();
    ASSERT_EQ(before.cameras, 2);
    if (DebugLines::Enabled()) DebugLines::Add({0, 0, 0}, {1, 0, 0}, Color::Red());

    backend->passes.clear();
    backend->calls.clear();
    frames.frames.clear();
    RenderTarget target(24, 12);
    arena.Renderer().RenderCameras({&second, &main}, target);

    ASSERT_EQ(frames.frames.size(), 1u) << "one frame for all the cameras";
    EXPECT_EQ(frames.frames[0].target, &target);
    EXPECT_EQ(frames.frames[0].width, 24);
    EXPECT_EQ(frames.frames[0].height, 12);
    ASSERT_EQ(backend->passes.size(), 2u);
    EXPECT_EQ(backend->passes[0].skyTop, Color::Black()) << "the given order, not depth order";
    EXPECT_TRUE(backend->passes[0].clearColor);
    EXPECT_FALSE(backend->passes[1].clearColor);
    EXPECT_EQ(backend->calls.size(), 4u) << "ground and box for each camera";
    Image image;
    target.ReadPixels(image);
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.At(0, 0), Color::Black()) << "the first camera cleared the target";

    EXPECT_EQ(arena.Renderer().Target(), nullptr);
    EXPECT_EQ(arena.Renderer().LastFrame().cameras, before.cameras);
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, before.drawCalls);
    if (DebugLines::Enabled()) {
        EXPECT_EQ(DebugLines::Lines().size(), 1u) << "the frame ages the lines, not this";
    }

    backend->passes.clear();
    arena.Renderer().RenderCameras({&main}, target);
    ASSERT_EQ(backend->passes.size(), 1u);
    EXPECT_TRUE(backend->passes[0].clearColor);
    target.ReadPixels(image);
    EXPECT_EQ(image.At(0, 0), Color(0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f));
    DebugLines::Clear();
}

}  // namespace
}  // namespace engine::fixtures
