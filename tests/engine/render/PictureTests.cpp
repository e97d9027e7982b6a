/*
 * Draws the arena through the GL backend into an offscreen target and compares single pixels with
 * colours worked out on the CPU. A test changes the scene, steps the engine by one frame, reads
 * the target back and looks at the pixel where the camera projects a world point. The expected
 * colour comes from a small lighting formula, compared within a rounding tolerance. The tests run
 * at a portrait and a landscape size, and the GL context has to be open before the backend is
 * made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <unistd.h>

#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// Rasterisers may round differently: a few levels per channel.
constexpr float kTolerance = 4.0f / 255.0f;

// Goes by the channel that differs most and leaves alpha out. With the default tolerance a channel
// 3 levels of 255 off passes and one 5 levels off fails.
testing::AssertionResult ColorNear(Color actual, Color expected, float tolerance = kTolerance) {
    const float d = std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g),
                              std::fabs(actual.b - expected.b)});
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
           << ") is not within " << tolerance * 255 << " levels of (" << expected.r * 255 << ", "
           << expected.g * 255 << ", " << expected.b * 255 << ")";
}

// What a lit surface of this colour and normal should come out as under the scene's light.
Color Shaded(Color albedo, Vector3 normal, const Light& light) {
    // The light's direction runs from the light towards the scene, so it is negated before
    // comparing it with the normal. A surface turned away gets 0 and keeps just the ambient part.
    const float facing = std::max(Vector3::Dot(normal, -light.Direction().Normalized()), 0.0f);
    // White light of intensity 0.8 on a surface turned 60 degrees from it adds 0.4; with an
    // ambient of 0x40 / 255, about 0.25, the surface shows 0.65 of its albedo.
    const Color lit = light.ambientColor + light.color * (light.intensity * facing);
    return {Mathf::Clamp01(albedo.r * lit.r), Mathf::Clamp01(albedo.g * lit.g),
            Mathf::Clamp01(albedo.b * lit.b), 1};
}

struct ScreenSize {
    int width;
    int height;
    // GoogleTest prints a test's parameter through this operator, so a failure names the size as
    // 540x960.
    friend std::ostream& operator<<(std::ostream& out, const ScreenSize& size) {
        return out << size.width << "x" << size.height;
    }
};

class PictureTest : public testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a target that was not made.
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        // The screen takes the target's size, so that points from WorldToScreenPoint are pixel
        // positions in the picture read back.
        Screen::SetSize(GetParam().width, GetParam().height);
        arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
        target = std::make_unique<RenderTarget>(GetParam().width, GetParam().height);
        arena.Renderer().SetTarget(target.get());
        root = &arena.SpawnArena();
        camera = Child(*root, "Camera").Get<Camera>();
        light = Child(*root, "Sun").Get<Light>();
    }
    // The target is detached before it is freed, so the renderer keeps no dangling pointer, and
    // the backend goes while its GL context is still open. Debug lines and the screen size are
    // static and would otherwise carry over into the next test.
    void TearDown() override {
        DebugLines::Clear();
        arena.Renderer().SetTarget(nullptr);
        target.reset();
        arena.Renderer().SetBackend(nullptr);
        Screen::SetSize(540, 960);
    }

    // Each call moves the game on by one frame, which the debug line test relies on to see a line
    // expire.
    Image Render() {
        arena.data.GetEngine().Step();
        Image image;
        target->ReadPixels(image);
        return image;
    }
    // Truncates to the pixel that holds the point: x 270.9 reads column 270. Row 0 is the bottom
    // of the picture.
    Color At(const Image& image, Vector3 screenPoint) {
        return image.At(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
    }

    // Declared first and so destroyed last: the GL context outlives the arena and the target.
    GlContext gl;
    ArenaFixture arena;
    std::unique_ptr<RenderTarget> target;
    SceneObject* root = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    // These two repeat the colours in the fixture's Red and Grass materials and have to change
    // with them.
    const Color red = Color(0xE0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f);
    const Color grass = Color(0x40 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f);
};

TEST_P(PictureTest, SkyGroundAndBoxAreWhereTheCameraPutsThem) {
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(light, nullptr);
    const Image image = Render();
    ASSERT_EQ(image.width, GetParam().width);
    ASSERT_EQ(image.height, GetParam().height);

    // The camera looks 20 degrees down with a view 60 degrees high, so the top edge points 10
    // degrees above the horizon and misses the ground.
    EXPECT_TRUE(ColorNear(image.At(image.width / 2, image.height - 1), camera->clearColor))
        << "the sky's top row is the clear colour";

    // The ground in front of the box and to its side, where the camera's rays meet y = 0.
    for (Vector3 ground : {Vector3(0, 0, -5), Vector3(-2.5f, 0, 3)}) {
        // The first point is seen 45 degrees below the horizontal, just inside the view's lower
        // edge at 50 degrees.
        const Vector3 screen = camera->WorldToScreenPoint(ground);
        ASSERT_GT(screen.x, 0);
        ASSERT_GT(screen.y, 0);
        ASSERT_LT(screen.x, image.width);
        EXPECT_TRUE(ColorNear(At(image, screen), Shaded(grass, Vector3::Up(), *light)))
            << "ground at " << ground.x << ", " << ground.z;
    }

    // The middle of the box's front face (-z, towards the camera) and of its top.
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 1, -1})),
                          Shaded(red, Vector3::Back(), *light)));
    // The line of sight from (0, 5, -10) to this point is still 2.3 high at the box's front edge,
    // above its top at 2, so the front face does not hide it.
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 2, 0})),
                          Shaded(red, Vector3::Up(), *light)));
}

TEST_P(PictureTest, TheRayThroughTheBoxCentresPixelPassesThroughTheBox) {
    const Image image = Render();
    const Vector3 centre(0, 1, 0);
    const Vector3 screen = camera->WorldToScreenPoint(centre);
    const Ray ray = camera->ScreenPointToRay(screen);
    const Vector3 toCentre = centre - ray.origin;
    // Projects the centre onto the ray to find the ray's nearest point; this holds only while the
    // direction has length 1.
    const Vector3 closest = ray.origin + ray.direction * Vector3::Dot(toCentre, ray.direction);
    EXPECT_LT((closest - centre).Magnitude(), 1e-3f);
    const Color seen = At(image, screen);
    EXPECT_GT(seen.r, 0.5f) << "the box is red where its centre projects";
    EXPECT_LT(seen.g, 0.3f);

    // Back the other way: a ground pixel's ray lands on the ground, and projects to it.
    const Vector3 groundPixel(image.width * 0.25f, image.height * 0.1f, 0);
    const Ray down = camera->ScreenPointToRay(groundPixel);
    float enter = 0;
    // The distance is used to find the hit point, so a miss has to end the test here.
    ASSERT_TRUE(Plane(Vector3::Up(), 0).Raycast(down, enter));
    const Vector3 hit = down.origin + down.direction * enter;
    const Vector3 back = camera->WorldToScreenPoint(hit);
    EXPECT_NEAR(back.x, groundPixel.x, 0.01f);
    EXPECT_NEAR(back.y, groundPixel.y, 0.01f);
    EXPECT_TRUE(ColorNear(At(image, groundPixel), Shaded(grass, Vector3::Up(), *light)));
}

TEST_P(PictureTest, AnOwnMaterialRecoloursOnlyItsRenderer) {
    MeshRenderer& box = *Child(*root, "Box").Get<MeshRenderer>();
    // GetMaterial hands out the renderer's own copy of the shared material, so this write does not
    // reach the asset.
    box.GetMaterial().color = Color(0.1f, 0.2f, 0.9f);
    const Image image = Render();
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 2, 0})),
                          Shaded(Color(0.1f, 0.2f, 0.9f), Vector3::Up(), *light)));
    EXPECT_EQ(box.SharedMaterial()->color, red) << "the shared asset keeps its colour";
}

TEST_P(PictureTest, HiddenBoxLeavesTheGroundBehindIt) {
    Child(*root, "Box").SetActive(false);
    const Image image = Render();
    // With the box shown, the line of sight to the origin would end on its front face, 0.5 above
    // the ground.
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 0, 0})),
                          Shaded(grass, Vector3::Up(), *light)));
}

TEST_P(PictureTest, AnEditedCopyOfADrawnMeshDrawsAsEdited) {
    MeshRenderer& box = *Child(*root, "Box").Get<MeshRenderer>();
    // Without this first frame the GPU would not yet hold the original, and a copy mistaken for it
    // would go unnoticed.
    Render();
    // The copy stands 2.5 units to the right of the original, which the GPU already holds.
    Mesh moved = *box.DrawnMesh();
    for (Vector3& p : moved.positions)
        p.x += 2.5f;
    box.SetMesh(std::make_shared<const Mesh>(std::move(moved)));
    const Image image = Render();
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 2, 0})),
                          Shaded(grass, Vector3::Up(), *light)))
        << "the box has left the origin";
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({2.5f, 2, 0})),
                          Shaded(red, Vector3::Up(), *light)));
}

TEST_P(PictureTest, FromInsideAClosedMeshItsBackFacesAreNotDrawn) {
    SceneObject& shell = SceneObject::Create("Shell");
    // The shell's walls stand 2 units from the camera, nearer than the rest of the scene, so back
    // faces that were drawn would cover both pixels checked below.
    shell.GetTransform().SetPosition(camera->GetTransform().Position());
    MeshRenderer& box = shell.Add<MeshRenderer>();
    box.mesh.size = {4, 4, 4};
    box.RebuildMesh();
    const Image image = Render();
    EXPECT_TRUE(ColorNear(image.At(image.width / 2, image.height - 1), camera->clearColor))
        << "the sky shows through the shell's far side";
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 2, 0})),
                          Shaded(red, Vector3::Up(), *light)));
}

TEST_P(PictureTest, AMirroredBoxShowsItsOuterFaces) {
    // A negative scale on one axis reverses the winding of the triangles, so unchanged culling
    // would drop the outer faces and leave the inner ones. The box is symmetric in x and stays in
    // the same place.
    Child(*root, "Box").GetTransform().SetLocalScale({-1, 1, 1});
    const Image image = Render();
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 1, -1})),
                          Shaded(red, Vector3::Back(), *light)));
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 2, 0})),
                          Shaded(red, Vector3::Up(), *light)));
}

TEST_P(PictureTest, WritesAPngOfTheTargetsSize) {
    Render();
    // The process id keeps test processes running side by side from writing the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("rb-picture-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(target->WritePng(path.string()));
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    std::filesystem::remove(path);
    EXPECT_EQ(header[1], 'P');
    auto be32 = [&](int at) {
        // PNG stores its sizes high byte first: 540 is the bytes 0, 0, 2, 28, and 2 * 256 + 28
        // gives 540 again.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), GetParam().width);
    EXPECT_EQ(be32(20), GetParam().height);
}

TEST_P(PictureTest, DebugLinesDrawOverOrBehindTheScene) {
    if (!DebugLines::Enabled()) GTEST_SKIP() << "debug lines are left out of release builds";
    // Both run across the box behind its front face; only the one without depth test shows.
    DebugLines::Add({-0.5f, 1, 0}, {0.5f, 1, 0}, Color::Yellow(), 0, false);
    DebugLines::Add({-0.5f, 1.5f, 0}, {0.5f, 1.5f, 0}, Color::Cyan(), 0, true);
    Image image = Render();
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 1, 0})), Color::Yellow()));
    // The line of sight to the cyan line meets the front face at height 1.85, so that face's red
    // is expected.
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 1.5f, 0})),
                          Shaded(red, Vector3::Back(), *light)));
    image = Render();
    EXPECT_TRUE(ColorNear(At(image, camera->WorldToScreenPoint({0, 1, 0})),
                          Shaded(red, Vector3::Back(), *light)))
        << "a line of no duration is drawn for one frame";
}

// With width and height unequal both ways round, code that swaps the two cannot pass unseen.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, PictureTest,
                         testing::Values(ScreenSize{540, 960}, ScreenSize{960, 540}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace engine::fixtures
