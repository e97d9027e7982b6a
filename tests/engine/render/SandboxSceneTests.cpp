/*
 * Runs the repository's Sandbox scene through the real renderer and checks what ends up on screen.
 * The fixture copies the JSON assets into a DataFixture, loads the scene, and draws into an
 * offscreen target. Tests step the engine a number of frames, project world points with the
 * scene's camera, and compare the pixels there with colours worked out from the materials and the
 * light. Those frame counts decide where the crate, the riders and the camera blend stand when the
 * checks run. The ribbon test for a missing path needs no GL context and uses a DataFixture alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// The repository's assets folder, found from this file's place in the tree.
std::filesystem::path RepoAssets() {
    // The four parent_path calls go from the file to render, engine, tests and then the root. If
    // the compiler gives __FILE__ as a relative path, the result is relative too and depends on
    // the working directory.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "assets";
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The colour expected from a lit surface: ambient plus the light scaled by how squarely it meets
// the normal, times the albedo. With albedo 0.5, ambient 0.2, a white light of intensity 1 and a
// facing of 0.6, a channel is 0.5 * 0.8 = 0.4. A surface turned away keeps the ambient part only.
// The normal must have unit length, and clamping comes last so that a bright light can still
// saturate a dark albedo.
Color Shaded(Color albedo, Vector3 normal, const Light& light) {
    const float facing = std::max(Vector3::Dot(normal, -light.Direction().Normalized()), 0.0f);
    const Color lit = light.ambientColor + light.color * (light.intensity * facing);
    return {Mathf::Clamp01(albedo.r * lit.r), Mathf::Clamp01(albedo.g * lit.g),
            Mathf::Clamp01(albedo.b * lit.b), 1};
}

// Compares in whole 0 to 255 levels, the steps an 8-bit channel can show, and returns the largest
// gap of red, green and blue. Alpha plays no part.
int MaxDifference(Color a, Color b) {
    auto level = [](float c) { return static_cast<int>(std::lround(c * 255)); };
    return std::max({std::abs(level(a.r) - level(b.r)), std::abs(level(a.g) - level(b.g)),
                     std::abs(level(a.b) - level(b.b))});
}

// A 5x5 patch around the point: all but a small share of its pixels within 4 levels.
testing::AssertionResult PatchIs(const Image& image, Vector2 at, Color expected) {
    int near = 0, total = 0;
    Color worst = expected;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const Color c = image.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            ++total;
            if (MaxDifference(c, expected) <= 4) {
                ++near;
            } else {
                // Ends up as the last mismatch in scan order, which the failure message shows as a
                // sample.
                worst = c;
            }
        }
    }
    // At least 23 of the 25 pixels must match, which leaves room for two stray ones.
    if (near >= total - 2) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << near << " of " << total << " pixels at (" << at.x << ", " << at.y
           << ") match; one is (" << worst.r * 255 << ", " << worst.g * 255 << ", " << worst.b * 255
           << ") against (" << expected.r * 255 << ", " << expected.g * 255 << ", "
           << expected.b * 255 << ")";
}

class SandboxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        const std::filesystem::path assets = RepoAssets();
        ASSERT_TRUE(std::filesystem::exists(assets / "scenes" / "Sandbox.json")) << assets;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                // Stored under the path relative to assets, such as scenes/Sandbox.json, so that
                // the loader and templates find files by their usual names.
                data.Write(std::filesystem::relative(entry.path(), assets).string(),
                           ReadFile(entry.path()));
            }
        }
        Screen::SetSize(540, 960);
        Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
        target = std::make_unique<RenderTarget>(540, 960);
        Renderer().SetTarget(target.get());
        std::string error;
        ASSERT_TRUE(SceneLoader(data.Assets()).Load("Sandbox", &error)) << error;
        // The scene root is reached from the camera: the brain sits on the camera's object, whose
        // parent is the root. The other lookups take paths from that root, so moving the camera in
        // the scene's hierarchy breaks them all.
        brain = data.GetEngine().Scenes().Find<CameraBrain>();
        ASSERT_NE(brain, nullptr);
        Transform* parent = brain->Owner().GetTransform().Parent();
        ASSERT_NE(parent, nullptr);
        root = &parent->Owner();
        camera = brain->Owner().Get<Camera>();
        light = Child(*root, "Sun").Get<Light>();
    }
    void TearDown() override {
        // Detached first because the renderer holds only a plain pointer to the target. The
        // backend is then dropped while the GL context is still open.
        Renderer().SetTarget(nullptr);
        target.reset();
        Renderer().SetBackend(nullptr);
    }
    RenderSystem& Renderer() { return data.GetEngine().Service<RenderSystem>(); }
    // Steps the engine and reads back only the last frame. The scene moves on with each call, so
    // counts add up within a test: 60 and then 1 leaves it at frame 61.
    Image RenderAfter(int frames) {
        for (int i = 0; i < frames; ++i)
            data.GetEngine().Step();
        Image image;
        target->ReadPixels(image);
        return image;
    }
    // Projects with the camera as it stands now, so call it after the RenderAfter that made the
    // image and before any further step.
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The button's image tinted by the button's colour for its state.
    Color ButtonFace() {
        SceneObject& button = Child(*root, "Hud/Play Button");
        // Holds only while the button is in its normal state, since it multiplies by normalColor.
        return button.Get<ui::Image>()->color * button.Get<ui::Button>()->normalColor;
    }
    Color MaterialColor(const char* path) {
        return Child(*root, path).Get<MeshRenderer>()->DrawnMaterial().color;
    }

    // Members are destroyed in reverse order, so the context outlives the engine inside data. The
    // plain pointers below refer to objects of the loaded scene and own nothing.
    GlContext gl;
    DataFixture data;
    std::unique_ptr<RenderTarget> target;
    CameraBrain* brain = nullptr;
    SceneObject* root = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST_F(SandboxTest, GroundCrateAndButtonShowWhereTheyAre) {
    // Long enough for the crate to fall and settle before it is measured.
    const Image image = RenderAfter(150);
    ASSERT_NE(light, nullptr);

    // Open ground inside the track, clear of the crate and the riders.
    const Vector3 ground(-1.5f, 0, -1);
    EXPECT_TRUE(
        PatchIs(image, ScreenOf(ground), Shaded(MaterialColor("Ground"), Vector3::Up(), *light)));

    // The dropped crate has landed; the face the camera sees through its centre pixel.
    SceneObject& crate = Child(*root, "Dropped Crate");
    const Vector3 centre = crate.GetTransform().Position();
    EXPECT_LT(centre.y, 1.2f) << "it fell onto the ground";
    EXPECT_GT(centre.y, 0.5f) << "and rests on it";
    RaycastHit hit;
    const Vector2 pixel = ScreenOf(centre);
    // A ray through the same pixel tells which face of the crate is seen, and its normal gives the
    // expected shade however the crate came to rest. The owner check makes sure nothing with a
    // collider stands in front.
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({pixel.x, pixel.y, 0}), hit));
    ASSERT_EQ(&hit.collider->Owner(), &crate);
    EXPECT_TRUE(PatchIs(image, pixel, Shaded(MaterialColor("Dropped Crate"), hit.normal, *light)));

    // The button's face beside its label, over the scene.
    SceneObject& button = Child(*root, "Hud/Play Button");
    const Rect rect = button.Get<ui::RectTransform>()->ScreenRect();
    // Eight pixels in from the left edge, the patch covers about 6 to 10 pixels inside the button,
    // clear of the edge. The check after it looks 6 pixels outside the same edge.
    const Vector2 face(rect.XMin() + 8, rect.Center().y);
    EXPECT_TRUE(PatchIs(image, face, ButtonFace()));
    EXPECT_GT(MaxDifference(
                  image.At(static_cast<int>(rect.XMin()) - 6, static_cast<int>(rect.Center().y)),
                  ButtonFace()),
              20)
        << "the button ends at its rect";
}

TEST_F(SandboxTest, TheRidersRideTheRibbonAndTheSparksDraw) {
    RenderAfter(60);
    EXPECT_GT(Renderer().LastFrame().particles, 0);
    for (const char* rider : {"Rider A", "Rider B"}) {
        SplineFollower& follower = *Child(*root, rider).Get<SplineFollower>();
        // Measures the path from its start to the rider's present place, so it tests distance
        // travelled along the spline and not straight-line movement.
        EXPECT_GT(follower.spline->CalculateLength(0, follower.GetPercent()), 1.5)
            << rider << " has moved along";
    }
    const Image image = RenderAfter(1);
    const Vector3 rider = Child(*root, "Rider A").GetTransform().Position();
    // Only a difference from the ground's colour is asked for, so the rider's own shade and pose
    // may change freely.
    EXPECT_GT(MaxDifference(image.At(static_cast<int>(ScreenOf(rider).x),
                                     static_cast<int>(ScreenOf(rider).y)),
                            Shaded(MaterialColor("Ground"), Vector3::Up(), *light)),
              20)
        << "the rider covers the ground where it is";

    // A stretch of the ribbon no rider is on lies flat along the path.
    const Vector3 track = Child(*root, "Track").Get<Spline>()->Evaluate(0.3).position;
    EXPECT_TRUE(
        PatchIs(image, ScreenOf(track), Shaded(MaterialColor("Track"), Vector3::Up(), *light)));
}

TEST(SandboxRibbonTest, ARibbonWithoutAPathSaysSoAndDrawsNothing) {
    DataFixture data;
    data.Write("templates/Loose.json", R"({"name": "Loose", "components": [
      {"class": "MeshRenderer", "mesh": {"primitive": "Ribbon", "size": [1, 1, 1]}}]})");
    // Capturing starts before the spawn so that a message logged while the object is being set up
    // is caught too.
    LogCapture log;
    SceneObject& loose = Spawn(data.Assets().LoadTemplate("templates/Loose"));
    EXPECT_EQ(loose.Get<MeshRenderer>()->DrawnMesh(), nullptr);
    EXPECT_TRUE(log.Contains("a Ribbon needs a spline"));
}

TEST_F(SandboxTest, TheCloseViewBlendsInWhenItTurnsOn) {
    RenderAfter(10);
    // Kept as a copy, since the camera moves away from here during the blend.
    const Vector3 wide = camera->GetTransform().Position();
    SceneObject& close = Child(*root, "Close View");
    close.SetActive(true);
    // Has to end inside the blend: the weight must lie strictly between 0 and 1, and the camera at
    // least 0.1 from both the wide and the close view. A shorter blend time in the scene needs a
    // smaller count here.
    RenderAfter(30);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_GT(brain->BlendWeight(), 0.0f);
    EXPECT_LT(brain->BlendWeight(), 1.0f);
    const Vector3 midway = camera->GetTransform().Position();
    EXPECT_GT((midway - wide).Magnitude(), 0.1f);
    EXPECT_GT((midway - close.GetTransform().Position()).Magnitude(), 0.1f);
    // By now 120 frames have passed since the view was turned on, enough for the blend to finish
    // and the camera to sit on the close view.
    const Image image = RenderAfter(90);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT((camera->GetTransform().Position() - close.GetTransform().Position()).Magnitude(),
              1e-3f);
    SceneObject& button = Child(*root, "Hud/Play Button");
    const Rect rect = button.Get<ui::RectTransform>()->ScreenRect();
    EXPECT_TRUE(PatchIs(image, {rect.XMin() + 8, rect.Center().y}, ButtonFace()))
        << "the UI stays put whatever the camera does";
}

TEST_F(SandboxTest, TheSoldierStandsOnItsBonesUnderItsDamageNumber) {
    const Image image = RenderAfter(1);
    SceneObject& soldier = Child(*root, "Soldier");
    const auto& model = *soldier.Get<SkinnedMeshRenderer>();
    const Bounds bounds = model.WorldBounds();
    EXPECT_NEAR(bounds.Min().y, 0, 1e-3f) << "the legs reach the ground";
    EXPECT_GT(bounds.Max().y, 2) << "the head is on the chest";
    const Color army = model.DrawnMaterial().color;
    const Vector3 chest = Child(soldier, "Hips/Chest").GetTransform().Position();
    // Moves from the chest bone up by 0.35 and out by 0.18 to the torso's surface. The shade is
    // worked out for the Back normal, so the soldier must keep facing that way.
    EXPECT_TRUE(PatchIs(image, ScreenOf(chest + Vector3(0, 0.35f, -0.18f)),
                        Shaded(army, Vector3::Back(), *light)))
        << "the torso's front";

    const TextMesh& damage = *Child(soldier, "Damage Value").Get<TextMesh>();
    // One quad for each of the three characters, so any other text drawn in the scene would change
    // the count.
    EXPECT_EQ(Renderer().LastFrame().textQuads, 3) << "-12";
    // Some pixel of the number shows its colour, fully covered, around where it stands.
    const Vector2 at = ScreenOf(damage.GetTransform().Position());
    // Glyph edges blend with what is behind them, so only pixels within 4 levels of the text
    // colour count. The window is 61 by 25 pixels, and more than 10 must match, which leaves the
    // exact place and shape of the digits open.
    int inked = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -30; dx <= 30; ++dx) {
            const Color c = image.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            if (MaxDifference(c, damage.color) <= 4) ++inked;
        }
    }
    EXPECT_GT(inked, 10);
}

}  // namespace
}  // namespace engine::fixtures
