/*
 * Runs the render system without GL, on a backend that records what it is asked to draw, and
 * checks the cameras, batches, order, instance data and culling it is given. A test sets up the
 * scene, runs a frame, and then reads the recorded calls and the renderer's statistics. Recordings
 * are cleared before a frame and hold that frame alone. The arena's ground and box take one draw
 * call each, so many of the expected counts start from 2. Static state, such as the sorting layers
 * and the current asset database, is put back by the tests that change it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/render/TextureFixture.h"

namespace engine::fixtures {
namespace {

// Records what the renderer asks for, in place of drawing it.
class RecordingBackend : public NullBackend {
public:
    // Holds copies of the instance floats, so a test can read them after the frame has ended.
    struct Call {
        std::uint64_t meshId;
        ShaderKind shader;
        const Texture* texture;
        int instances;
        // The tests read the world position from floats 12 to 14 of an instance and its colour
        // from 16 to 18.
        std::vector<float> firstInstance;
        std::vector<float> allInstances;
        bool cullBackFaces;
    };
    struct ParticleCall {
        bool round;
        std::vector<Vector3> positions;
    };
    // The call to the base keeps the null backend's own work for a camera, which a plain override
    // would drop.
    void BeginCamera(const CameraPass& pass) override {
        NullBackend::BeginCamera(pass);
        passes.push_back(pass);
    }
    // The first instance is copied without a look at the count, so a batch has to hold at least
    // one instance.
    void Draw(const DrawBatch& batch) override {
        calls.push_back(
            {batch.mesh->Id(), batch.shader, batch.texture, batch.instanceCount,
             std::vector<float>(batch.instances, batch.instances + kInstanceFloats),
             std::vector<float>(batch.instances,
                                batch.instances + kInstanceFloats * batch.instanceCount),
             batch.cullBackFaces});
    }
    void DrawParticles(const float* instances, int count, bool round) override {
        ParticleCall call{round, {}};
        for (int i = 0; i < count; ++i) {
            // Particles lie kParticleFloats apart, with the position in the first three floats.
            // The index is widened before the multiplication, so the offset is not computed in
            // int.
            const float* p = instances + static_cast<std::ptrdiff_t>(i) * kParticleFloats;
            call.positions.emplace_back(p[0], p[1], p[2]);
        }
        particleCalls.push_back(std::move(call));
    }
    std::vector<CameraPass> passes;
    std::vector<Call> calls;
    std::vector<ParticleCall> particleCalls;
};

class RenderSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // The renderer takes ownership of the backend, so the fixture keeps a plain pointer for
        // reading the records. A test that installs another backend has to point it there too.
        auto owned = std::make_unique<RecordingBackend>();
        backend = owned.get();
        arena.Renderer().SetBackend(std::move(owned));
        root = &arena.SpawnArena();
    }
    void Frame() {
        backend->passes.clear();
        backend->calls.clear();
        backend->particleCalls.clear();
        arena.data.GetEngine().Step();
    }
    // The mesh is built from its description, so RebuildMesh has to follow the change of size.
    // With the default size the box has the same shape as the arena's and shares its mesh, and so
    // its draw call; a test that wants a separate call passes another size.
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
    // Two triangles for the ground plane and twelve for the box.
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
    // Reads the last pixel of the last row, so a clear that stopped short of the target's full
    // size would show.
    EXPECT_EQ(image.At(31, 15), Color(0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f))
        << "the null backend clears to the sky colour and draws nothing";
    // The target is local to this test while the renderer lives on in the fixture, so it is
    // detached before it goes out of scope.
    arena.Renderer().SetTarget(nullptr);
}

TEST_F(RenderSystemTest, RepeatedMeshesDrawInOneCallWithEachOnesPoseAndColour) {
    // Rows of crates in front of the camera, all in its view.
    for (int i = 0; i < 200; ++i) {
        MeshRenderer& box =
            AddBox("Crate", {static_cast<float>(i % 20) * 0.3f - 3, 0, static_cast<float>(i / 20)});
        // Colour travels with the instance, so a crate with a material of its own still joins the
        // common batch.
        if (i == 0) box.GetMaterial().color = Color::Blue();
    }
    Frame();
    // The arena's box has the same shape as the crates: 201 in one call, plus the ground.
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 2);
    // 200 crates, the arena's box and the ground.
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
    // Clears bit 5 of the mask, so objects on layer 5 are not seen by this camera while the other
    // layers still are.
    camera.cullingMask = ~(1 << 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No other box has this size, so it adds a draw call of its own: 3 while it is drawn and 2
        // once it is not.
        MeshRenderer& sphere = AddBox("Odd", {3, 0, 0}, {1, 1, 3});
        // This frame proves that the box is drawn to begin with, so the lower count after the
        // change can be put down to the change.
        Frame();
        ASSERT_EQ(arena.Renderer().LastFrame().drawCalls, 3);
        c.change(sphere);
        Frame();
        EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 2);
        // Removed at once, so the next case starts from the arena's two calls again.
        DestroyImmediate(sphere.Owner());
    }
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndOnlyTheFirstClearsColour) {
    SceneObject& overlay = SceneObject::Create("Overlay");
    Camera& second = overlay.Add<Camera>();
    // The second camera is made later but sorts before the arena's, so order of creation and order
    // of depth give different results.
    second.depth = -1;
    second.clearColor = Color::Black();
    Frame();
    ASSERT_EQ(backend->passes.size(), 2u);
    EXPECT_EQ(backend->passes[0].skyTop, Color::Black()) << "depth -1 draws first";
    EXPECT_TRUE(backend->passes[0].clearColor);
    // A colour clear by the second camera would wipe out what the first has drawn.
    EXPECT_FALSE(backend->passes[1].clearColor);
    // The ground and the box are drawn once for each of the two cameras.
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 4);
}

TEST_F(RenderSystemTest, SpritesDrawAfterMeshesInSortingOrder) {
    // The order of names is the drawing order of the layers. The list is static and shared by all
    // renderers, so the test empties it again at the end.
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
    // The layer outranks the order within it: green comes first with order 5 because it is in
    // Back, then blue with -1 and red with 0, both in Front.
    const Color expected[] = {Color::Green(), Color::Blue(), Color::Red()};
    for (int i = 0; i < 3; ++i) {
        // Calls 0 and 1 are the ground and the box, so the sprites start at 2.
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
        // Order and colour are not part of the quad, so they can be set after it is built and the
        // bars still share one.
        s.sortingOrder = orders[i];
        s.color = colors[i];
    }
    Frame();
    ASSERT_EQ(backend->calls.size(), 3u) << "ground, box and one call for the bars";
    const auto& bars = backend->calls[2];
    ASSERT_EQ(bars.instances, 3);
    // Orders 2, 0 and 1 belong to red, green and blue, so sorting gives green, blue, red. Within
    // one call the sequence of instances is the drawing order.
    const Color expected[] = {Color::Green(), Color::Blue(), Color::Red()};
    for (int i = 0; i < 3; ++i) {
        // Instance i starts at i * kInstanceFloats in the flat array.
        const float* instance = &bars.allInstances[static_cast<std::size_t>(i * kInstanceFloats)];
        EXPECT_EQ(Color(instance[16], instance[17], instance[18]), expected[i]) << "bar " << i;
    }
}

TEST_F(RenderSystemTest, InstancesCarryTheWorldMatrix) {
    MeshRenderer& box = *Child(*root, "Box").Get<MeshRenderer>();
    box.GetTransform().SetPosition({4, 5, 6});
    SceneObject& ground = Child(*root, "Ground");
    // With the ground hidden, the box is the one call left and can be read at index 0.
    ground.SetActive(false);
    Frame();
    ASSERT_EQ(backend->calls.size(), 1u);
    const auto& m = backend->calls[0].firstInstance;
    // The matrix is stored column by column, so its translation sits in the fourth column, floats
    // 12 to 14.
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
        // A line is drawn at least once, even with duration 0. A duration of 0.05 s is three
        // frames of 1/60 s and gives 3; 0.5 s gives 30.
        DebugLines::Add({0, 0, 0}, {1, 1, 1}, Color::Red(), c.duration);
        int drawn = 0;
        for (int frame = 0; frame < 100; ++frame) {
            Frame();
            // There is one line at a time, so the sum over the frames is the number of frames that
            // drew it.
            drawn += arena.Renderer().LastFrame().lines;
        }
        EXPECT_EQ(drawn, c.framesDrawn);
        // Expired lines have to leave the list, or it would grow for as long as the game runs.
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
        // Shows whether a frame went to the given target at that target's own size, and not at the
        // screen's.
        frames.push_back({target, width, height});
    }
    std::vector<Frame> frames;
};

TEST_F(RenderSystemTest, RenderCamerasDrawsJustThoseCamerasIntoTheTargetNow) {
    auto owned = std::make_unique<FrameRecordingBackend>();
    FrameRecordingBackend& frames = *owned;
    // Frame clears the lists through this pointer, so it has to follow the new backend before the
    // old one is replaced.
    backend = owned.get();
    arena.Renderer().SetBackend(std::move(owned));
    Camera& main = *Child(*root, "Camera").Get<Camera>();
    SceneObject& overlay = SceneObject::Create("Overlay");
    Camera& second = overlay.Add<Camera>();
    // Depth order would put the arena's camera first; the call below passes the cameras the other
    // way round, so the two orders can be told apart.
    second.depth = 5;
    second.clearColor = Color::Black();
    Frame();
    // A copy, so it can be compared with the statistics after the extra drawing.
    const RenderStats before = arena.Renderer().LastFrame();
    ASSERT_EQ(before.cameras, 2);
    if (DebugLines::Enabled()) DebugLines::Add({0, 0, 0}, {1, 0, 0}, Color::Red());

    // RenderCameras is called directly, not through Frame, so the records are cleared by hand.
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

    // Drawing into a target on request must leave no trace on the renderer: its own target and the
    // statistics of the last real frame stay as they were.
    EXPECT_EQ(arena.Renderer().Target(), nullptr);
    EXPECT_EQ(arena.Renderer().LastFrame().cameras, before.cameras);
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, before.drawCalls);
    if (DebugLines::Enabled()) {
        EXPECT_EQ(DebugLines::Lines().size(), 1u) << "the frame ages the lines, not this";
    }

    backend->passes.clear();
    arena.Renderer().RenderCameras({&main}, target);
    ASSERT_EQ(backend->passes.size(), 1u);
    // The same camera did not clear when it came second. Clearing goes by the place in the list,
    // not by the camera.
    EXPECT_TRUE(backend->passes[0].clearColor);
    target.ReadPixels(image);
    EXPECT_EQ(image.At(0, 0), Color(0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f));
    DebugLines::Clear();
}

TEST_F(RenderSystemTest, ATextureSplitsTheBatchesOfOneMesh) {
    // Materials name textures by path, and the frame finds them through the current database. It
    // is static, so it is unset once the frame has run.
    AssetDatabase::SetCurrent(&arena.data.Assets());
    WriteQuarters(arena.data, "textures/A.png");
    WriteQuarters(arena.data, "textures/B.png");
    // The arena's box and five crates of its shape: two of texture A, one of B, two without.
    const char* textures[] = {"textures/A.png", "textures/B.png", "", "textures/A.png", ""};
    for (int i = 0; i < 5; ++i) {
        MeshRenderer& crate = AddBox("Crate", {static_cast<float>(i) * 1.5f - 3, 0, 5});
        if (textures[i][0] != '\0') crate.GetMaterial().texture = textures[i];
    }
    Frame();
    AssetDatabase::SetCurrent(nullptr);
    std::string problem;
    // Loading the same path again returns the very texture the frame drew with, so the pointers
    // can serve as keys below.
    const Texture* a = Texture::Load(arena.data.Assets().Root(), "textures/A.png", problem);
    const Texture* b = Texture::Load(arena.data.Assets().Root(), "textures/B.png", problem);
    ASSERT_TRUE(a && b && a != b);
    std::map<const Texture*, int> instances;
    const std::uint64_t boxMesh = Child(*root, "Box").Get<MeshRenderer>()->DrawnMesh()->Id();
    for (const auto& call : backend->calls) {
        // Leaves out the ground, whose mesh is a different one.
        if (call.meshId != boxMesh) continue;
        // A texture already in the map would mean that its instances were split over two calls.
        EXPECT_EQ(instances.count(call.texture), 0u) << "one call per texture";
        instances[call.texture] += call.instances;
    }
    // The entry without a texture counts the two plain crates and the arena's box.
    EXPECT_EQ(instances, (std::map<const Texture*, int>{{nullptr, 3}, {a, 2}, {b, 1}}));
}

TEST_F(RenderSystemTest, FogComesFromTheFirstRenderSettingsWhenItsRangeIsSound) {
    struct Case {
        bool fog;
        float start, end;
        bool drawn;
        bool error;
    };
    // A sound range starts at 0 or beyond and ends after its start: 0 to 5 passes, while 20 to 20,
    // 50 to 10 and -5 to 20 are refused with an error and drawn without fog.
    const Case cases[] = {
        {false, 10, 50, false, false}, {true, 10, 50, true, false}, {true, 0, 5, true, false},
        {true, 50, 10, false, true},   {true, 20, 20, false, true}, {true, -5, 20, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fog << " " << c.start << ".." << c.end);
        LogCapture log;
        SceneObject& object = SceneObject::Create("Settings");
        // The object stays inactive until the fields are filled in, so the settings come into
        // force with the values of the case.
        object.SetActive(false);
        RenderSettings& settings = object.Add<RenderSettings>();
        settings.fog = c.fog;
        settings.fogColor = Color(0.1f, 0.2f, 0.3f);
        settings.fogStartDistance = c.start;
        settings.fogEndDistance = c.end;
        object.SetActive(true);
        Frame();
        ASSERT_EQ(backend->passes.size(), 1u);
        const CameraPass& pass = backend->passes[0];
        EXPECT_EQ(pass.fog, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(pass.fogColor, Color(0.1f, 0.2f, 0.3f));
            EXPECT_EQ(pass.fogStart, c.start);
            EXPECT_EQ(pass.fogEnd, c.end);
        }
        // The error has to name the object and to appear exactly once in the frame.
        EXPECT_EQ(log.Count(LogLevel::Error, "RenderSettings on 'Settings'"), c.error ? 1u : 0u);
        // The first settings found are the ones used, so those of this case have to go before the
        // next case adds its own.
        DestroyImmediate(object);
    }
    Frame();
    EXPECT_FALSE(backend->passes[0].fog) << "no settings, no fog";
}

// One still particle per emitter, made in an order that is neither far to near nor by shape.
TEST_F(RenderSystemTest, ParticlesOfAllRenderersDrawFarToNearInRunsOfOneShape) {
    struct Emitter {
        float z;
        ParticleRenderer::Shape shape;
    };
    const Emitter emitters[] = {{5, ParticleRenderer::Shape::Round},
                                {15, ParticleRenderer::Shape::Square},
                                {10, ParticleRenderer::Shape::Round},
                                {0, ParticleRenderer::Shape::Square}};
    for (const Emitter& e : emitters) {
        SceneObject& object = SceneObject::Create("Emitter");
        object.GetTransform().SetPosition({0, 1, e.z});
        ParticleSystem& system = object.Add<ParticleSystem>();
        // The settings from here to the shape switch off what would add, move or spread particles,
        // so the one emitted by hand stays at the emitter's z.
        system.looping = false;
        system.startSpeed = 0;
        system.startLifetime = 100;
        system.gravityModifier = 0;
        system.simulationSpace = ParticleSimulationSpace::World;
        system.emission.rateOverTime = 0;
        system.shape.shapeType = ParticleShapeType::None;
        system.Emit(1);
        object.Add<ParticleRenderer>().shape = e.shape;
    }
    Frame();
    auto drawnOrder = [&] {
        // Flattens the calls into one list of shape and z, so the drawing order can be compared
        // without regard to how it was split into calls.
        std::vector<std::pair<bool, float>> order;
        for (const auto& call : backend->particleCalls) {
            for (Vector3 p : call.positions)
                order.emplace_back(call.round, p.z);
        }
        return order;
    };
    using Drawn = std::vector<std::pair<bool, float>>;
    EXPECT_EQ(drawnOrder(), (Drawn{{false, 15}, {true, 10}, {true, 5}, {false, 0}}))
        << "the camera at z -10 looks along +z";
    // The round particles at 10 and 5 are neighbours in the sorted list and share a call. The two
    // square ones have them in between and cannot be joined without breaking the order.
    EXPECT_EQ(backend->particleCalls.size(), 3u) << "square, the two round ones, square";

    // Seen from the other side, the order turns round.
    Transform& camera = Child(*root, "Camera").GetTransform();
    // From z 30 and turned by 180 degrees, the particle at 0 is the farthest and the one at 15 the
    // nearest.
    camera.SetPositionAndRotation({0, 5, 30}, Quaternion::Euler(20, 180, 0));
    Frame();
    EXPECT_EQ(drawnOrder(), (Drawn{{false, 0}, {true, 5}, {true, 10}, {false, 15}}));
    EXPECT_EQ(arena.Renderer().LastFrame().particles, 4);
}

// A renderer of its own kind that knows nothing of where its mesh lies.
class UnboundedRenderer : public Renderer {
public:
    // Overrides nothing but the mesh, so the question of where it lies gets the base class's
    // answer.
    const Mesh* DrawnMesh() const override { return mesh.get(); }
    std::shared_ptr<const Mesh> mesh = std::make_shared<const Mesh>(Mesh::Box({1, 1, 1}));
};

// The arena's camera stands at (0, 5, -10), looks 20 degrees down along +z, 60 degrees high,
// on a portrait screen: about 3.2 units to each side 10 units ahead.
TEST_F(RenderSystemTest, WhatLiesOutsideTheCamerasViewIsNotDrawn) {
    Camera& camera = *Child(*root, "Camera").Get<Camera>();
    camera.farClipPlane = 60;
    struct Case {
        const char* name;
        Vector3 at;
        Vector3 size;
        bool drawn;
    };
    // Each box has a size of its own, so a call of its own.
    const Case cases[] = {
        {"ahead", {0, 0, 5}, {1, 1, 1.01f}, true},
        {"across the left edge", {-4.2f, 0, 5}, {2, 1, 1.02f}, true},
        {"past the left edge", {-9, 0, 5}, {2, 1, 1.03f}, false},
        {"past the right edge", {9, 0, 5}, {2, 1, 1.04f}, false},
        {"high above the view", {0, 40, 5}, {1, 1, 1.05f}, false},
        {"behind the camera", {0, 5, -14}, {1, 1, 1.06f}, false},
        {"beyond the far plane", {0, 0, 80}, {1, 1, 1.07f}, false},
        {"across the far plane", {0, 0, 47}, {30, 1, 1.08f}, true},
        {"around the camera", {0, 5, -10}, {4, 4, 4.09f}, true},
    };
    // At z 5 the view reaches about 5.1 units to each side. The box that spans -5.2 to -3.2
    // therefore crosses the left edge and is drawn, while the one from -10 to -8 is left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& box = AddBox("Box", c.at, c.size);
        Frame();
        const std::uint64_t id = box.DrawnMesh()->Id();
        const bool drawn = std::any_of(backend->calls.begin(), backend->calls.end(),
                                       [&](const auto& call) { return call.meshId == id; });
        EXPECT_EQ(drawn, c.drawn);
        // The count also shows that the arena's own ground and box were not culled along with the
        // case's box.
        EXPECT_EQ(arena.Renderer().LastFrame().culled, c.drawn ? 0 : 1);
        DestroyImmediate(box.Owner());
    }

    // A renderer that cannot say where it lies is drawn wherever it is.
    SceneObject& behind = SceneObject::Create("Behind");
    behind.GetTransform().SetPosition({0, 5, -20});
    const UnboundedRenderer& unbounded = behind.Add<UnboundedRenderer>();
    Frame();
    EXPECT_EQ(std::count_if(backend->calls.begin(), backend->calls.end(),
                            [&](const auto& call) { return call.meshId == unbounded.mesh->Id(); }),
              1);
    // The object stands 10 units behind the camera, so a renderer without bounds must not be
    // treated as having an empty or zero-sized extent.
    EXPECT_EQ(arena.Renderer().LastFrame().culled, 0);
}

TEST_F(RenderSystemTest, SpritesTextsAndPartsOutsideTheViewAreNotDrawn) {
    SceneObject& figure = SceneObject::Create("Figure");
    SkinnedMeshRenderer& model = figure.Add<SkinnedMeshRenderer>();
    // One part on the figure, one far to its side, out of the picture.
    for (Vector3 at : {Vector3(0, 1, 0), Vector3(30, 1, 0)}) {
        SceneObject& bone = SceneObject::Create("Bone", &figure);
        bone.GetTransform().SetLocalPosition(at);
        // A part names its bone by pointer and is copied into the list; RebuildParts follows once
        // the list is complete.
        SkinnedPart part;
        part.mesh.size = {0.5f, 0.5f, 0.5f};
        part.bone = &bone.GetTransform();
        model.parts.push_back(part);
    }
    model.RebuildParts();
    // Makes one bar and one number in view, and one of each 30 units to the left, out of view.
    for (float x : {0.0f, -30.0f}) {
        SceneObject& bar = SceneObject::Create("Bar");
        bar.GetTransform().SetPosition({x, 2, 0});
        SpriteRenderer& sprite = bar.Add<SpriteRenderer>();
        sprite.size = {1, 0.2f};
        sprite.RebuildQuad();
        SceneObject& number = SceneObject::Create("Number");
        number.GetTransform().SetPosition({x, 3, 0});
        number.Add<TextMesh>().text = "12";
    }
    Frame();
    const RenderStats& stats = arena.Renderer().LastFrame();
    // Parts of a skinned model are culled one by one: the part at x 30 goes while the one on the
    // figure stays.
    EXPECT_EQ(stats.culled, 3) << "a part, a bar and a number";
    // Text is left out of this number and counted as quads, checked below.
    EXPECT_EQ(stats.instances, 2 + 1 + 1) << "the arena's two, a part and a bar";
    EXPECT_GT(stats.textQuads, 0);
    // "12" has two glyphs, so more than two quads would mean that the number out of view was drawn
    // as well.
    EXPECT_LE(stats.textQuads, 2) << "the glyphs of one number";
}

TEST_F(RenderSystemTest, SpritesOfOneLayerDrawByOrderThenFarToNearThenEnableOrder) {
    // Every bar has one quad: the order of their instances in the one call is the drawing order.
    struct Bar {
        int order;
        float z;
    };
    const Bar bars[] = {{0, 5},
                        {-3, 2},
                        {0, 8},
                        {std::numeric_limits<int>::max(), 0},
                        {std::numeric_limits<int>::min(), 1},
                        {0, 5},
                        {2, 9},
                        {-3, 7}};
    // Bar 4 has the lowest order. Of the two at -3, bar 7 at z 7 is farther than bar 1 at z 2. Of
    // the three at 0, bar 2 is farthest, and bars 0 and 5 tie at z 5 and keep the order they were
    // enabled in. Bar 6 with order 2 and bar 3 with the highest follow. The limits of int would
    // overflow a comparison by subtraction.
    std::vector<int> expected = {4, 7, 1, 2, 0, 5, 6, 3};
    for (std::size_t i = 0; i < std::size(bars); ++i) {
        SceneObject& object = SceneObject::Create("Bar");
        object.GetTransform().SetPosition({0, 2, bars[i].z});
        SpriteRenderer& sprite = object.Add<SpriteRenderer>();
        sprite.size = {1, 0.15f};
        sprite.RebuildQuad();
        sprite.sortingOrder = bars[i].order;
        // The bar's place in the list, in its red channel.
        sprite.color = Color(static_cast<float>(i) / 10, 0, 0);
    }
    Frame();
    ASSERT_EQ(backend->calls.size(), 3u) << "ground, box and the bars";
    const auto& call = backend->calls[2];
    ASSERT_EQ(call.instances, static_cast<int>(std::size(bars)));
    std::vector<int> drawn;
    for (int i = 0; i < call.instances; ++i) {
        const float red = call.allInstances[static_cast<std::size_t>(i * kInstanceFloats + 16)];
        // Rounds rather than truncates, as the tenths are not exact in floating point and a value
        // just under 7 would become 6.
        drawn.push_back(static_cast<int>(std::lround(red * 10)));
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(RenderSystemTest, ClosedOpaqueMeshesSkipTheirBackFacesUnlessMirrored) {
    struct Case {
        const char* name;
        const char* primitive;
        ShaderKind shader;
        Vector3 scale;
        bool cull;
    };
    // Back faces can be skipped when the mesh is closed, the material opaque and the scale not
    // mirroring. The sign of the product of the scales decides the last: -1 * 1 * 1 mirrors, -1 *
    // -1 * 1 does not.
    const Case cases[] = {
        {"a box", "Box", ShaderKind::Lit, {1, 1, 1}, true},
        {"an unlit sphere", "Sphere", ShaderKind::Unlit, {1, 1, 1}, true},
        {"a plane, seen from both sides", "Plane", ShaderKind::Lit, {1, 1, 1}, false},
        {"a blended box, its far side seen through it",
         "Box",
         ShaderKind::Sprite,
         {1, 1, 1},
         false},
        {"a box mirrored in x", "Box", ShaderKind::Lit, {-1, 1, 1}, false},
        {"a box turned inside out twice", "Box", ShaderKind::Lit, {-1, -1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& object = SceneObject::Create("Shape");
        object.GetTransform().SetPosition({0, 1, 3});
        object.GetTransform().SetLocalScale(c.scale);
        MeshRenderer& renderer = object.Add<MeshRenderer>();
        renderer.mesh.primitive = c.primitive;
        // Differs from the arena's box, so the shape gets a mesh id of its own to search for.
        renderer.mesh.size = {1, 1.5f, 1};
        renderer.RebuildMesh();
        renderer.GetMaterial().shader = c.shader;
        Frame();
        int found = 0;
        for (const auto& call : backend->calls) {
            if (call.meshId != renderer.DrawnMesh()->Id() || call.shader != c.shader) continue;
            EXPECT_EQ(call.cullBackFaces, c.cull);
            found += call.instances;
        }
        // Without this count a case whose shape was not drawn would pass, since the check inside
        // the loop would not run.
        EXPECT_EQ(found, 1);
        DestroyImmediate(object);
    }

    // Mirrored instances of a mesh go in a call of their own.
    MeshRenderer& plain = AddBox("Plain", {-1, 1, 3});
    MeshRenderer& mirrored = AddBox("Mirrored", {1, 1, 3});
    // Flipping z alone mirrors the box just as flipping x does, while its mesh stays the one
    // shared with the plain box.
    mirrored.GetTransform().SetLocalScale({1, 1, -1});
    Frame();
    std::vector<bool> culls;
    for (const auto& call : backend->calls) {
        // The three boxes share this mesh id, so the list holds one entry for each call that draws
        // the shape.
        if (call.meshId == plain.DrawnMesh()->Id()) culls.push_back(call.cullBackFaces);
    }
    EXPECT_EQ(culls, (std::vector<bool>{true, false})) << "the arena's box and the plain one first";
}

}  // namespace
}  // namespace engine::fixtures
