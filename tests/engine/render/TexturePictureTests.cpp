/*
 * Renders the arena through GL into a small target and compares single pixels with expected
 * colours, for textures on boxes, sprites and UI images and for fog. A test sets up materials or
 * objects, calls `Render()` to step the engine and read the target back, and uses `Seen` to pick
 * the pixel at a world point or a screen position. Most pictures use a texture of four coloured
 * quarters, so a flipped or mirrored image gives a wrong colour at once. The fixture also switches
 * the current asset database and the screen size, which are global, and puts them back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/render/TextureFixture.h"

namespace engine::fixtures {
namespace {

// Rounds to the nearest of the 8-bit steps: 0.5 gives 127.5 and so 128.
int Level(float channel) {
    return static_cast<int>(std::lround(channel * 255));
}

// The channel that differs most decides, so one bad channel cannot hide behind two good ones.
// Alpha is not compared. The default of 5 levels leaves room for rounding in the drawing and
// read-back.
testing::AssertionResult Near(Color actual, Color expected, int levels = 5) {
    const int d = std::max({std::abs(Level(actual.r) - Level(expected.r)),
                            std::abs(Level(actual.g) - Level(expected.g)),
                            std::abs(Level(actual.b) - Level(expected.b))});
    if (d <= levels) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << Level(actual.r) << ", " << Level(actual.g) << ", " << Level(actual.b)
           << ") is not within " << levels << " levels of (" << Level(expected.r) << ", "
           << Level(expected.g) << ", " << Level(expected.b) << ")";
}

// The arena drawn by GL into a small picture, with its folder as the current assets.
class TexturePictureTest : public testing::Test {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        // The current database is shared by the whole process, so the earlier one is remembered
        // here and set again in `TearDown`.
        previous = AssetDatabase::Current();
        AssetDatabase::SetCurrent(&arena.data.Assets());
        // Screen and target have equal sizes, so projected points and UI rects can be used as
        // pixel positions without scaling.
        Screen::SetSize(kWidth, kHeight);
        arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
        target = std::make_unique<RenderTarget>(kWidth, kHeight);
        arena.Renderer().SetTarget(target.get());
        root = &arena.SpawnArena();
        camera = Child(*root, "Camera").Get<Camera>();
        WriteQuarters(arena.data, "textures/Quarters.png");
    }
    void TearDown() override {
        // The renderer lets go of the target before it is freed, and both the target and the
        // backend go while the GL context still exists.
        arena.Renderer().SetTarget(nullptr);
        target.reset();
        arena.Renderer().SetBackend(nullptr);
        Screen::SetSize(540, 960);
        AssetDatabase::SetCurrent(previous);
    }
    Image Render() {
        arena.data.GetEngine().Step();
        Image image;
        target->ReadPixels(image);
        return image;
    }
    Color Seen(const Image& image, Vector3 world) {
        // The point is projected and cut down to a whole pixel. Whatever is drawn there is what
        // comes back, so a nearer object would hide the surface a test means to look at.
        const Vector3 s = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // For places that are already in screen pixels, such as the rects of UI elements.
    static Color Seen(const Image& image, float x, float y) {
        return image.At(static_cast<int>(x), static_cast<int>(y));
    }
    /// An unlit box of the arena's box size standing at `at`, in `color`.
    MeshRenderer& UnlitBox(Vector3 at, Color color) {
        SceneObject& object = SceneObject::Create("Unlit Box");
        object.GetTransform().SetPosition(at);
        MeshRenderer& renderer = object.Add<MeshRenderer>();
        renderer.mesh.size = {2, 2, 2};
        // The size is set after the component was added, so the mesh has to be built again to take
        // it up.
        renderer.RebuildMesh();
        // Without lighting the surface shows its plain colour, so the expected values need no
        // knowledge of the lights.
        renderer.GetMaterial().shader = ShaderKind::Unlit;
        renderer.GetMaterial().color = color;
        return renderer;
    }

    GlContext gl;
    ArenaFixture arena;
    AssetDatabase* previous = nullptr;
    std::unique_ptr<RenderTarget> target;
    SceneObject* root = nullptr;
    Camera* camera = nullptr;
};

TEST_F(TexturePictureTest, ABoxFaceShowsItsTextureUprightTimesTheColour) {
    Material& box = Child(*root, "Box").Get<MeshRenderer>()->GetMaterial();
    box.shader = ShaderKind::Unlit;
    box.texture = "textures/Quarters.png";
    // Halving blue alone makes the tint visible where there is blue: the blue quarter becomes (0,
    // 0, 0.5) and the white one (1, 1, 0.5), while red and green stay as they are.
    box.color = Color(1, 1, 0.5f);
    const Image image = Render();
    // The face towards the camera spans x -1..1 (u) and y 0..2 (v going up) at z = -1.
    struct Quarter {
        Vector3 world;
        Color expected;
    };
    // The points are the middles of the quarters, away from the seams where filtering mixes
    // neighbouring texels.
    const Quarter quarters[] = {
        {{-0.5f, 1.5f, -1}, Color::Red()},
        {{0.5f, 1.5f, -1}, Color::Green()},
        {{-0.5f, 0.5f, -1}, Color(0, 0, 0.5f)},
        {{0.5f, 0.5f, -1}, Color(1, 1, 0.5f)},
    };
    for (const Quarter& q : quarters) {
        EXPECT_TRUE(Near(Seen(image, q.world), q.expected))
            << "at " << q.world.x << ", " << q.world.y;
    }
}

TEST_F(TexturePictureTest, ASpriteShowsItsMaterialsTextureUpright) {
    SceneObject& object = SceneObject::Create("Sprite");
    // This is in front of the arena's box, whose near face is at z = -1, so the box cannot cover
    // the sprite.
    object.GetTransform().SetPosition({0, 1, -3});
    SpriteRenderer& sprite = object.Add<SpriteRenderer>();
    sprite.size = {2, 2};
    sprite.RebuildQuad();
    // Here the tint halves red: the red quarter drops to (0.5, 0, 0) and white to (0.5, 1, 1),
    // while green and blue are unchanged.
    sprite.color = Color(0.5f, 1, 1);
    sprite.GetMaterial().texture = "textures/Quarters.png";
    const Image image = Render();
    // The quad lies in x -1..1, y 0..2 at z = -3, facing the camera.
    EXPECT_TRUE(Near(Seen(image, {-0.5f, 1.5f, -3}), Color(0.5f, 0, 0)));
    EXPECT_TRUE(Near(Seen(image, {0.5f, 1.5f, -3}), Color::Green()));
    EXPECT_TRUE(Near(Seen(image, {-0.5f, 0.5f, -3}), Color::Blue()));
    EXPECT_TRUE(Near(Seen(image, {0.5f, 0.5f, -3}), Color(0.5f, 1, 1)));
}

TEST_F(TexturePictureTest, AFileThatIsNoTextureLogsOnceAndTheSurfaceDrawsInItsColour) {
    arena.data.Write("textures/Notes.png", "not a picture");
    // The first path has no file at all, the second has a file that does not decode. Both are
    // expected to end the same way.
    for (const char* path : {"textures/Gone.png", "textures/Notes.png"}) {
        SCOPED_TRACE(path);
        MeshRenderer& box = UnlitBox({0, 1, 0}, Color(0.2f, 0.6f, 1));
        // The arena's box fills the same space as the new one, and its face would compete for the
        // very pixel that is read.
        Child(*root, "Box").SetActive(false);
        box.GetMaterial().texture = path;
        LogCapture log;
        // This extra frame gives the error a second chance to be logged, so a count of one shows
        // it is not repeated.
        Render();
        const Image image = Render();
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        // The total above is one as well, so the single error is the one that names this path.
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1u);
        EXPECT_TRUE(Near(Seen(image, {0, 1, -1}), Color(0.2f, 0.6f, 1)));
        // The box has to be gone at once, because the next pass puts another in the same place.
        DestroyImmediate(box.Owner());
    }
}

TEST_F(TexturePictureTest, FogBlendsFarSurfacesTowardsItsColourByDistance) {
    // Takes the arena's own box out of the picture, so that the three red boxes are what the fog
    // is measured on.
    Child(*root, "Box").SetActive(false);
    const Color red(0.9f, 0.1f, 0.1f);
    // Box centres lie one unit behind their near faces, so z of -3, 14 and 60 put the faces at -4,
    // 13 and 59, the points sampled below.
    UnlitBox({-2, 1, -3}, red);
    UnlitBox({3, 1, 14}, red);
    UnlitBox({0, 1, 60}, red);
    RenderSettings& settings = SceneObject::Create("Settings").Add<RenderSettings>();
    settings.fog = true;
    settings.fogColor = Color(0.8f, 0.8f, 0.9f);
    settings.fogStartDistance = 12;
    settings.fogEndDistance = 40;
    const Image image = Render();

    const Vector3 eye = camera->GetTransform().Position();
    // The middle of each box's face towards the camera: near, half way, past the end.
    for (Vector3 face : {Vector3(-2, 1, -4), Vector3(3, 1, 13), Vector3(0, 1, 59)}) {
        // The fog is expected to follow the straight distance from the eye, not the depth along
        // the view direction. The two differ for boxes off to the side.
        const float distance = (face - eye).Magnitude();
        // The share of the surface's own colour falls in a straight line from 1 at 12 to 0 at 40.
        // At 26, for instance, it is 14 / 28 = 0.5, and the clamp keeps nearer and farther
        // surfaces at the ends.
        const float keep = std::clamp((40 - distance) / (40 - 12), 0.0f, 1.0f);
        EXPECT_TRUE(Near(Seen(image, face), Color::Lerp(settings.fogColor, red, keep)))
            << "at " << distance << " from the camera";
    }

    // The same scene is drawn again with one flag changed, which shows that the far box was hidden
    // by fog and not by anything else.
    settings.fog = false;
    const Image clear = Render();
    EXPECT_TRUE(Near(Seen(clear, Vector3(0, 1, 59)), red)) << "without fog the far box is red";
}

// A canvas over the arena with textured images: two of one texture around one of another and
// a label, one half filled, one whose picture is missing.
const char* kSpritesTemplate = R"({
  "name": "Sprites", "components": [{"class": "Canvas"}],
  "children": [
    {"name": "Picture", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "anchoredPosition": [-250, 500], "sizeDelta": [400, 400]},
      {"class": "Image", "sprite": "textures/Quarters.png"}]},
    {"name": "Solid", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "anchoredPosition": [250, 500], "sizeDelta": [400, 400]},
      {"class": "Image", "sprite": "textures/Yellow.png"}],
     "children": [{"name": "Label", "components": [
       {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
        "sizeDelta": [0, 0]},
       {"class": "Text", "text": "HI", "fontSize": 150, "color": "#000000"}]}]},
    {"name": "Dim", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "anchoredPosition": [-250, 0], "sizeDelta": [400, 400]},
      {"class": "Image", "sprite": "textures/Quarters.png", "color": "#808080"}]},
    {"name": "Half", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "anchoredPosition": [250, 0], "sizeDelta": [400, 400]},
      {"class": "Image", "sprite": "textures/Quarters.png", "fillAmount": 0.5}]},
    {"name": "Missing", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "anchoredPosition": [0, -500], "sizeDelta": [400, 400]},
      {"class": "Image", "sprite": "textures/Gone.png", "color": "#FF00FF"}]}
  ]
})";

TEST_F(TexturePictureTest, UiImagesShowTheirSpritesTimesTheirColour) {
    // A second texture makes the canvas switch between images, and one texel is enough since the
    // colour is flat.
    WriteTexture(arena.data, "textures/Yellow.png", 1, 1, [](int, int) { return Color::Yellow(); });
    arena.data.Write("templates/Sprites.json", kSpritesTemplate);
    SceneObject& sprites = Spawn(arena.data.Assets().LoadTemplate("templates/Sprites"));
    // The capture spans both frames that follow, so the error count at the end covers a repeat in
    // the second one.
    LogCapture log;
    Render();
    const Image image = Render();
    auto rectOf = [&](const char* path) {
        return Child(sprites, path).Get<ui::RectTransform>()->ScreenRect();
    };
    // Where each quarter's middle is in a rect, screen y going up: the texture's top is up.
    auto quarter = [](const Rect& r, int column, int rowFromTop) {
        // Columns 0 and 1 land at a quarter and three quarters of the width, and rows are measured
        // down from `YMax`. In a rect from x = 20 that is 100 wide, the columns are at 45 and 95.
        return Vector2(r.XMin() + r.width * (0.25f + 0.5f * static_cast<float>(column)),
                       r.YMax() - r.height * (0.25f + 0.5f * static_cast<float>(rowFromTop)));
    };
    const Color quarters[2][2] = {{Color::Red(), Color::Green()}, {Color::Blue(), Color::White()}};
    for (const char* path : {"Picture", "Dim"}) {
        SCOPED_TRACE(path);
        const Rect rect = rectOf(path);
        // The grey #808080 is 128 of 255 per channel, slightly more than a half.
        const float tint = std::string(path) == "Dim" ? 128 / 255.0f : 1.0f;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const Vector2 at = quarter(rect, column, row);
                EXPECT_TRUE(Near(Seen(image, at.x, at.y), quarters[row][column] * tint))
                    << "quarter " << column << ", " << row;
            }
        }
    }

    const Rect solid = rectOf("Solid");
    // The label covers the lower half of this image, so the upper left quarter shows the texture
    // with no glyph over it.
    const Vector2 above = quarter(solid, 0, 0);
    EXPECT_TRUE(Near(Seen(image, above.x, above.y), Color::Yellow())) << "a texture of its own";
    const Rect label = rectOf("Solid/Label");
    int inked = 0;
    for (int y = static_cast<int>(label.YMin()); y < static_cast<int>(label.YMax()); ++y) {
        for (int x = static_cast<int>(label.XMin()); x < static_cast<int>(label.XMax()); ++x) {
            // The image behind the label is yellow, so a pixel within 40 levels of black has to
            // come from a glyph. The wide tolerance lets partly covered pixels count too.
            if (Near(image.At(x, y), Color::Black(), 40)) ++inked;
        }
    }
    EXPECT_GT(inked, 20) << "the label's glyphs still sample the atlas between sprites";

    const Rect half = rectOf("Half");
    const Vector2 left = quarter(half, 0, 0);
    const Vector2 right = quarter(half, 1, 0);
    EXPECT_TRUE(Near(Seen(image, left.x, left.y), Color::Red()));
    // The wide tolerance makes this check stricter: the pixel has to be clearly different from
    // green, not merely a few levels off.
    EXPECT_FALSE(Near(Seen(image, right.x, right.y), Color::Green(), 40))
        << "the unfilled half shows the scene";

    // Nothing is written at this sprite's path, so the plain magenta of the image's own colour is
    // expected.
    const Vector2 missing = rectOf("Missing").Center();
    EXPECT_TRUE(Near(Seen(image, missing.x, missing.y), Color(1, 0, 1)))
        << "a missing sprite draws in the image's colour";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "reported once over two frames";
    EXPECT_EQ(log.Count(LogLevel::Error, "textures/Gone.png"), 1u);
}

}  // namespace
}  // namespace engine::fixtures
