/*
 * Checks where the parts of a skinned figure are drawn, how they batch, which material colour they
 * take, and how a lost or unknown bone is handled. Tests built on the fixture spawn a figure from
 * a JSON template, change it, step the engine through `Frame()`, and then look up the recorded
 * draw calls by the mesh of a part. The recorder stands in for a real backend, so positions,
 * instance counts and colours are read as numbers. The last test draws through GL instead and
 * compares pixels before and after a bone turns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/DrawRecorder.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// A soldier-like figure: a body part on the Body bone, an arm hanging from the Arm bone in the
// second material, and a head with no bone (so on the root bone) asking for a slot that is not
// there.
constexpr const char* kFigure = R"({
  "name": "Figure",
  "components": [{"class": "SkinnedMeshRenderer", "rootBone": "./Body",
    "materials": ["materials/Red", "materials/Blue"],
    "parts": [
      {"mesh": {"primitive": "Box", "size": [1, 1.5, 0.5]}, "bone": "./Body"},
      {"mesh": {"primitive": "Box", "size": [0.3, 1, 0.3]}, "bone": "./Body/Arm",
       "offset": {"position": [0, -0.5, 0]}, "materialSlot": 1},
      {"mesh": {"primitive": "Sphere", "radius": 0.3}, "materialSlot": 7,
       "offset": {"position": [0, 1, 0]}}]}],
  "children": [{"name": "Body", "transform": {"position": [0, 1, 0]},
    "children": [{"name": "Arm", "transform": {"position": [0.7, 0.5, 0]}}]}]
})";

// The tolerance is absolute, in world units, and serves both the distance between two points and
// the edges of the bounds.
constexpr float kNear = 1e-4f;

testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    if ((actual - expected).Magnitude() <= kNear) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// The renderer owns the recorder once `SetUp` has run. The fixture keeps a plain pointer to it,
// which is good for as long as that backend stays set.
class SkinnedMeshRendererTest : public testing::Test {
protected:
    void SetUp() override {
        arena.data.WriteAll(
            {{"templates/Figure.json", kFigure},
             {"materials/Blue.json", R"({"class": "Material", "color": "#2020E0"})"}});
        auto owned = std::make_unique<DrawRecorder>();
        // The pointer has to be taken before the move, because `owned` is null afterwards.
        backend = owned.get();
        arena.Renderer().SetBackend(std::move(owned));
        // Back from the arena's place, so that every figure these tests spawn is in view.
        Child(arena.SpawnArena(), "Camera").GetTransform().SetPosition({0, 12, -30});
    }
    // Places the figure's root object, so its bones move along with it: the Body bone of a figure
    // at (5, 0, 0) stands at (5, 1, 0). The returned reference belongs to the spawned object.
    SkinnedMeshRenderer& SpawnFigure(Vector3 at) {
        SceneObject& figure = Spawn(arena.data.Assets().LoadTemplate("templates/Figure"));
        figure.GetTransform().SetPosition(at);
        return *figure.Get<SkinnedMeshRenderer>();
    }
    void Frame() {
        // Calls from earlier frames are dropped first, so counts taken after `Frame()` are about
        // one frame alone.
        backend->calls.clear();
        arena.data.GetEngine().Step();
    }
    // The mesh of part `index`, as built.
    static const Mesh* PartMesh(const SkinnedMeshRenderer& renderer, std::size_t index) {
        // The matrix and the slot are there because the call needs them. What the tests want is
        // the mesh pointer, the key by which `CallsOf` finds the draws of a part.
        const Mesh* mesh = nullptr;
        Matrix4x4 toWorld;
        std::size_t slot = 0;
        renderer.TryGetPart(index, mesh, toWorld, slot);
        return mesh;
    }

    ArenaFixture arena;
    DrawRecorder* backend = nullptr;
};

TEST_F(SkinnedMeshRendererTest, PartsDrawAtTheirBonesTimesTheirOffsets) {
    SkinnedMeshRenderer& figure = SpawnFigure({5, 0, 0});
    Frame();
    const auto arm = backend->CallsOf(PartMesh(figure, 1));
    ASSERT_EQ(arm.size(), 1u);
    // The figure, Body, Arm and the offset add up: (5, 0, 0) + (0, 1, 0) + (0.7, 0.5, 0) + (0,
    // -0.5, 0) = (5.7, 1, 0).
    EXPECT_TRUE(Near(arm[0]->Position(0), {5.7f, 1.0f, 0}));
    const auto head = backend->CallsOf(PartMesh(figure, 2));
    ASSERT_EQ(head.size(), 1u);
    // The root here is the `rootBone`, Body at (5, 1, 0), and not the figure's own object. With
    // the offset of 1 upwards the head lands at y = 2; hung on the object itself it would be at y
    // = 1.
    EXPECT_TRUE(Near(head[0]->Position(0), {5, 2, 0})) << "a part without a bone hangs on the root";

    // A half turn of the body about z swings the arm to the other side, upside down.
    Transform& body = *figure.GetTransform().Find("Body");
    // Both the arm's place and its offset turn with the body: (0.7, 0.5) becomes (-0.7, -0.5) and
    // the offset (0, -0.5) becomes (0, 0.5). From Body at (5, 1) that gives (4.3, 1).
    body.SetLocalEulerAngles({0, 0, 180});
    Frame();
    const auto swung = backend->CallsOf(PartMesh(figure, 1));
    ASSERT_EQ(swung.size(), 1u);
    EXPECT_TRUE(Near(swung[0]->Position(0), {4.3f, 1.0f, 0}));
    EXPECT_TRUE(Near(swung[0]->Model(0).MultiplyVector(Vector3::Up()), Vector3::Down()));
    const Bounds bounds = figure.WorldBounds();
    // The three edges come from three different parts, so the bounds must take in the turned body,
    // arm and head. The arm's half width is 0.15, the body reaches 0.75 above y = 1, and the head
    // of radius 0.3 is now centred at y = 0.
    EXPECT_NEAR(bounds.Min().x, 4.3f - 0.15f, kNear) << "the arm's outer side";
    EXPECT_NEAR(bounds.Max().y, 1.75f, kNear) << "the body's top, above the hand";
    EXPECT_NEAR(bounds.Min().y, -0.3f, kNear) << "the head, now under the body";
}

// An offset's matrix is kept between frames: changing the offset must still move the part.
TEST_F(SkinnedMeshRendererTest, AChangedOffsetMovesItsPartFromTheNextFrame) {
    SkinnedMeshRenderer& figure = SpawnFigure({0, 0, 3});
    // The pointer is taken once and used for all the cases, so a new offset must not cause the
    // mesh to be built anew.
    const Mesh* arm = PartMesh(figure, 1);
    struct Case {
        const char* name;
        PartOffset offset;
        Vector3 hand;
    };
    // The arm's bone is at (0.7, 1.5, 3); the arm hangs 0.5 below it to begin with.
    const Case cases[] = {
        {"as loaded", {{0, -0.5f, 0}, Quaternion::Identity(), Vector3::One()}, {0.7f, 1, 3}},
        {"lowered", {{0, -0.8f, 0}, Quaternion::Identity(), Vector3::One()}, {0.7f, 0.7f, 3}},
        {"on the bone", {}, {0.7f, 1.5f, 3}},
        {"turned about z",
         {{0, -0.5f, 0}, Quaternion::Euler(0, 0, 90), Vector3::One()},
         {0.7f, 1, 3}},
        {"scaled", {{0, -0.5f, 0}, Quaternion::Identity(), {1, 2, 1}}, {0.7f, 1, 3}},
    };
    // The cases run in order on one figure, and each replaces the whole offset. A matrix left over
    // from the case before would therefore show up as a wrong place or a wrong axis.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        figure.parts[1].offset = c.offset;
        Frame();
        const auto calls = backend->CallsOf(arm);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(Near(calls[0]->Position(0), c.hand));
        const Matrix4x4 expected =
            figure.GetTransform().Find("Body/Arm")->LocalToWorldMatrix() *
            Matrix4x4::TRS(c.offset.position, c.offset.rotation, c.offset.scale);
        // The position can't tell "turned" or "scaled" from "as loaded", since rotation and scale
        // leave the part's origin at (0.7, 1, 3). Comparing the three transformed axes catches a
        // change in either of them.
        for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
            EXPECT_TRUE(
                Near(calls[0]->Model(0).MultiplyVector(axis), expected.MultiplyVector(axis)));
        }
    }
}

TEST_F(SkinnedMeshRendererTest, OnlyBuiltPartsGiveItSomethingToDraw) {
    LogCapture log;
    SceneObject& object = SceneObject::Create("Ghost");
    object.GetTransform().SetPosition({0, 1, 3});
    SkinnedMeshRenderer& ghost = object.Add<SkinnedMeshRenderer>();
    EXPECT_FALSE(ghost.HasContent()) << "no parts";
    SkinnedPart ribbon;
    // This names a primitive that cannot be built, so the list has an entry while the renderer
    // still has nothing to draw.
    ribbon.mesh.primitive = "Ribbon";
    ghost.parts = {ribbon};
    // Editing `parts` by hand is followed by a rebuild throughout this test, and `HasContent()` is
    // asked after it.
    ghost.RebuildParts();
    EXPECT_FALSE(ghost.HasContent()) << "a part that cannot be built";
    Frame();
    EXPECT_EQ(backend->calls.size(), 2u) << "the arena's ground and box only";
    // A default part is a unit box. The ribbon stays in the list before it, which shows that one
    // part that fails does not keep the others from being built.
    ghost.parts.push_back(SkinnedPart{});
    ghost.RebuildParts();
    EXPECT_TRUE(ghost.HasContent());
    Frame();
    EXPECT_EQ(backend->calls.size(), 3u) << "and the unit box";
    // With the box gone the ribbon is left alone, so the list is not empty and yet there is no
    // content again.
    ghost.parts.pop_back();
    ghost.RebuildParts();
    EXPECT_FALSE(ghost.HasContent());
}

TEST_F(SkinnedMeshRendererTest, PartsOfFiftyFiguresDrawInOneCallPerMesh) {
    const SkinnedMeshRenderer& any = SpawnFigure({-9, 0, 0});
    // Together with the first figure, which fills the place of i = 0, this makes a grid of ten
    // columns and five rows: x runs from -9 to 9 and z from 0 to 8. For example, i = 23 stands at
    // (-3, 0, 4).
    for (int i = 1; i < 50; ++i)
        SpawnFigure({static_cast<float>(i % 10) * 2 - 9, 0, static_cast<float>(i / 10) * 2});
    Frame();
    for (std::size_t part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        const auto calls = backend->CallsOf(PartMesh(any, part));
        // Looking up the mesh of one figure finds the draws of all fifty, so figures from the same
        // template must share their meshes.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->count, 50);
    }
    EXPECT_EQ(arena.Renderer().LastFrame().drawCalls, 2 + 3) << "the arena's two and the parts'";
    EXPECT_EQ(arena.Renderer().LastFrame().instances, 2 + 150);
}

TEST_F(SkinnedMeshRendererTest, AnOwnMaterialColourTintsOnlyItsRendererAndSlot) {
    LogCapture log;
    SkinnedMeshRenderer& tinted = SpawnFigure({-5, 0, 0});
    // Counted before the second figure is spawned from the same template, so the one warning is
    // about the first. It is logged at spawn, before a frame has run.
    EXPECT_EQ(log.Count(LogLevel::Warning, "part 2: materialSlot 7 is not one of its 2"), 1u);
    SpawnFigure({5, 0, 0});
    // `GetMaterial()` reaches slot 0 here: the body takes the tint while the arm, in slot 1, stays
    // blue.
    tinted.GetMaterial().color = Color(0, 1, 0);
    Frame();
    const Color red = Color(0xE0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f);
    const Color blue = Color(0x20 / 255.0f, 0x20 / 255.0f, 0xE0 / 255.0f);
    struct Case {
        std::size_t part;
        Color tinted;
        Color other;
    };
    // The head's slot 7 is out of range: it draws with slot 0, so the tint reaches it.
    const Case cases[] = {{0, Color(0, 1, 0), red}, {1, blue, blue}, {2, Color(0, 1, 0), red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const auto calls = backend->CallsOf(PartMesh(tinted, c.part));
        ASSERT_EQ(calls.size(), 1u);
        // Both figures still share one call although their colours differ, because the colour
        // travels with the instance.
        ASSERT_EQ(calls[0]->count, 2);
        for (int i = 0; i < 2; ++i) {
            // The order of instances within a call is not assumed. The figures stand at x = -5 and
            // x = 5, and no part lies more than 0.7 from its figure's x, so the sign tells them
            // apart.
            const bool isTinted = calls[0]->Position(i).x < 0;
            EXPECT_EQ(calls[0]->InstanceColor(i), isTinted ? c.tinted : c.other);
        }
    }
}

TEST_F(SkinnedMeshRendererTest, APartWhoseBoneIsDestroyedIsSkippedWithOneWarning) {
    SkinnedMeshRenderer& figure = SpawnFigure({0, 0, 3});
    Frame();
    // The mesh is looked up while the bone still exists, and afterwards serves as the key to show
    // that nothing is drawn with it.
    const Mesh* arm = PartMesh(figure, 1);
    ASSERT_NE(arm, nullptr);
    Destroy(figure.GetTransform().Find("Body/Arm")->Owner());
    LogCapture log;
    Frame();
    // The second frame meets the missing bone again, so the count of one below also proves that
    // the warning is not repeated.
    Frame();
    EXPECT_TRUE(backend->CallsOf(arm).empty());
    EXPECT_EQ(backend->CallsOf(PartMesh(figure, 0)).size(), 1u) << "the body still draws";
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Figure': the bone of part 1"), 1u);
    EXPECT_TRUE(figure.IsDrawn());
}

TEST_F(SkinnedMeshRendererTest, ABonePathOutsideTheTreeIsRefusedWithItsPlace) {
    arena.data.Write("templates/Lost.json", R"({"name": "Lost", "components": [
        {"class": "SkinnedMeshRenderer", "parts": [{"mesh": {"primitive": "Box"},
         "bone": "./Missing"}]}]})");
    // A catch block is used so that the message can be read: it has to name both the template file
    // and the bone path that was not found.
    try {
        arena.data.Assets().LoadTemplate("templates/Lost");
        FAIL() << "the template loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/Lost.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("./Missing"), std::string::npos) << e.what();
    }
}

TEST(SkinnedMeshPicture, TurningABoneMovesItsPartsPixels) {
    GlContext gl;
    ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
    ArenaFixture arena;
    arena.data.WriteAll({{"templates/Swing.json", R"({
      "name": "Swing", "transform": {"position": [3, 2, 0]},
      "components": [{"class": "SkinnedMeshRenderer", "materials": ["materials/Yellow"],
        "parts": [{"mesh": {"primitive": "Box", "size": [0.8, 0.8, 0.8]}, "bone": "./Bone",
                   "offset": {"position": [0, 1.5, 0]}}]}],
      "children": [{"name": "Bone"}]})"},
                         {"materials/Yellow.json",
                          R"({"class": "Material", "shader": "Unlit", "color": "#FFE000"})"}});
    // The screen gets the same size as the target, so that `WorldToScreenPoint` yields pixel
    // coordinates of the image read back.
    Screen::SetSize(64, 64);
    arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
    RenderTarget target(64, 64);
    arena.Renderer().SetTarget(&target);
    SceneObject& root = arena.SpawnArena();
    const Camera& camera = *Child(root, "Camera").Get<Camera>();
    SceneObject& swing = Spawn(arena.data.Assets().LoadTemplate("templates/Swing"));

    auto render = [&] {
        arena.data.GetEngine().Step();
        Image image;
        target.ReadPixels(image);
        return image;
    };
    auto yellowAt = [&](const Image& image, Vector3 world) {
        const Vector3 p = camera.WorldToScreenPoint(world);
        const Color c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        // The material's #FFE000 is about (1, 0.88, 0), and the limits leave some room around it.
        // The shader is unlit, so lighting does not shift the colour.
        return c.r > 0.95f && c.g > 0.8f && c.b < 0.1f;
    };
    // The bone sits at (3, 2, 0) and the box hangs 1.5 from it, so these are the box's centres
    // before and after the half turn. The box reaches 0.4 to each side, which keeps the two places
    // well apart.
    const Vector3 up(3, 3.5f, 0), down(3, 0.5f, 0);
    const Image before = render();
    EXPECT_TRUE(yellowAt(before, up));
    EXPECT_FALSE(yellowAt(before, down));
    swing.GetTransform().Find("Bone")->SetLocalEulerAngles({0, 0, 180});
    const Image after = render();
    EXPECT_FALSE(yellowAt(after, up));
    EXPECT_TRUE(yellowAt(after, down));

    // The renderer must let go of the target before this local is destroyed. The screen size is
    // static and outlives the test, so it is set back as well.
    arena.Renderer().SetTarget(nullptr);
    arena.Renderer().SetBackend(nullptr);
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine::fixtures
