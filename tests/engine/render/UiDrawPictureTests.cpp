/*
 * Draws a small HUD over a 3D scene and judges the result by its pixels. The UiDrawTest fixture
 * opens an offscreen GL context, points the renderer at a RenderTarget and spawns the HUD; each
 * test then steps the engine once and reads the image back. Expected places come from the
 * RectTransforms and from the quads in UiDrawList, in the same coordinates as the image. The last
 * test needs no GL and compares quad counts alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/NullBackend.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// A panel in the middle of a 1080x1920 canvas with a white label over its upper part, so the
// panel's centre stays clear of text.
const char* kHudTemplate = R"({
  "name": "Hud", "components": [{"class": "Canvas"}],
  "children": [
    {"name": "Panel", "components": [
      {"class": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
       "sizeDelta": [800, 400]},
      {"class": "Image", "color": "#2050D0"}],
     "children": [{"name": "Label", "components": [
       {"class": "RectTransform", "anchorMin": [0, 0.6], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]},
       {"class": "Text", "text": "WASD 42", "fontSize": 120, "color": "#FFFFFF"}]}]}
  ]
})";

// Rounds to the nearest 8-bit level, so 0.5 gives 127.5 and then 128.
int Level(float channel) {
    return static_cast<int>(std::lround(channel * 255));
}

// The largest gap in any of red, green and blue, in 8-bit levels; alpha is ignored. The panel's
// (32, 80, 208) against white gives gaps of 223, 175 and 47, so 223.
int MaxDifference(Color a, Color b) {
    return std::max({std::abs(Level(a.r) - Level(b.r)), std::abs(Level(a.g) - Level(b.g)),
                     std::abs(Level(a.b) - Level(b.b))});
}

class UiDrawTest : public testing::Test {
protected:
    // The context has to be open before the GL backend and the render target are made. Screen and
    // target share one size, so a screen position can be used directly as a pixel position.
    void SetUp() override {
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        Screen::SetSize(540, 960);
        arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
        target = std::make_unique<RenderTarget>(540, 960);
        arena.Renderer().SetTarget(target.get());
        arena.SpawnArena();
        arena.data.Write("templates/Hud.json", kHudTemplate);
        hud = &Spawn(arena.data.Assets().LoadTemplate("templates/Hud"));
    }
    // The renderer holds a plain pointer to the target, so it is detached before the target is
    // freed. Target and backend both go while the GL context is still open.
    void TearDown() override {
        arena.Renderer().SetTarget(nullptr);
        target.reset();
        arena.Renderer().SetBackend(nullptr);
    }
    // The step must come first, as it is what draws the frame into the target; ReadPixels then
    // copies that frame out.
    Image Render() {
        arena.data.GetEngine().Step();
        Image image;
        target->ReadPixels(image);
        return image;
    }
    Rect ScreenRectOf(const char* path) {
        return Child(*hud, path).Get<ui::RectTransform>()->ScreenRect();
    }

    // Declared first so that it is destroyed last, after the members that use the context.
    GlContext gl;
    ArenaFixture arena;
    std::unique_ptr<RenderTarget> target;
    SceneObject* hud = nullptr;
    // The same colour as "#2050D0" in the template; change both together.
    const Color panel = Color(0x20 / 255.0f, 0x50 / 255.0f, 0xD0 / 255.0f);
};

TEST_F(UiDrawTest, PanelShowsItsColourAndTheLabelInksIt) {
    const Image image = Render();
    const Rect panelRect = ScreenRectOf("Panel");
    const Vector2 centre = panelRect.Center();
    // The label starts at 0.6 of the panel's height, so the centre at 0.5 shows bare panel. Two
    // levels of slack allow for rounding.
    EXPECT_LE(
        MaxDifference(image.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), panel), 2);
    const Vector2 outside(panelRect.XMin() - 10, centre.y);
    EXPECT_GT(
        MaxDifference(image.At(static_cast<int>(outside.x), static_cast<int>(outside.y)), panel),
        20)
        << "the scene shows around the panel";

    const Rect label = ScreenRectOf("Panel/Label");
    int inked = 0, white = 0, total = 0;
    for (int y = static_cast<int>(label.YMin()); y < static_cast<int>(label.YMax()); ++y) {
        for (int x = static_cast<int>(label.XMin()); x < static_cast<int>(label.XMax()); ++x) {
            const Color c = image.At(x, y);
            ++total;
            // Anything more than 8 levels off the panel's colour counts as ink, which takes in the
            // blended glyph edges; white counts fully covered pixels alone.
            if (MaxDifference(c, panel) > 8) ++inked;
            if (MaxDifference(c, Color::White()) <= 8) ++white;
        }
    }
    EXPECT_GT(inked, total / 50) << "text covers part of its rect";
    EXPECT_LT(inked, total / 2) << "but not all of it";
    EXPECT_GT(white, 0) << "glyph cores are the text's colour";
}

// Each glyph quad must show the atlas the right way up: where the atlas is fully covered
// around a sample the picture is the text's colour, where it is empty the panel shows.
TEST_F(UiDrawTest, GlyphsSampleTheAtlasUprightAndUnmirrored) {
    const Image image = Render();
    const GlyphAtlas* atlas = ui::UiDrawList::Atlas();
    ASSERT_NE(atlas, nullptr) << "no default font";
    // Clamping repeats the border texels, so the neighbourhood of a texel at the atlas edge can be
    // read without leaving the array.
    auto coverage = [&](int tx, int ty) -> int {
        tx = std::clamp(tx, 0, atlas->width - 1);
        ty = std::clamp(ty, 0, atlas->height - 1);
        return atlas->alpha[static_cast<std::size_t>(ty * atlas->width + tx)];
    };
    int checked = 0, agreed = 0;
    for (const ui::UiQuad& quad : ui::UiDrawList::Current().Quads()) {
        // The draw list also holds the panel's quad, which has no glyph to compare with.
        if (quad.texture != ui::UiDrawList::kGlyphAtlasTexture) continue;
        // Corners 0 and 2 are opposite each other, with corner 0 at the smaller x and y.
        const float x0 = quad.corners[0].x, y0 = quad.corners[0].y;
        const float x1 = quad.corners[2].x, y1 = quad.corners[2].y;
        for (int y = static_cast<int>(std::ceil(y0)); y < static_cast<int>(y1); ++y) {
            for (int x = static_cast<int>(std::ceil(x0)); x < static_cast<int>(x1); ++x) {
                // Maps the pixel's centre into the quad's part of the atlas. With x0 = 10 and x1 =
                // 20, pixel 10 lies at 0.05 of the width.
                const float u = quad.uv.x + (x + 0.5f - x0) / (x1 - x0) * quad.uv.width;
                // Measured down from y1, because screen y grows upwards while atlas rows run
                // downwards: the quad's top edge maps to uv.y. A flipped glyph would therefore
                // disagree with the picture.
                const float v = quad.uv.y + (y1 - (y + 0.5f)) / (y1 - y0) * quad.uv.height;
                const int tx = static_cast<int>(u * atlas->width);
                const int ty = static_cast<int>(v * atlas->height);
                int least = 255, most = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        least = std::min(least, coverage(tx + dx, ty + dy));
                        most = std::max(most, coverage(tx + dx, ty + dy));
                    }
                }
                // Keeps a sample only if its 3x3 texels are all nearly full or all nearly empty. A
                // mix such as 0 and 255 is a glyph edge, where the pixel's colour depends on
                // filtering.
                if (least < 250 && most > 5) continue;
                const Color expected = most <= 5 ? panel : Color::White();
                ++checked;
                if (MaxDifference(image.At(x, y), expected) <= 24) ++agreed;
            }
        }
    }
    // Without enough samples the share below would prove little, and with none it would pass.
    ASSERT_GT(checked, 200);
    EXPECT_GE(agreed, checked * 97 / 100) << agreed << " of " << checked;
}

TEST_F(UiDrawTest, HidingTheCanvasLeavesTheScene) {
    // Taken before the canvas is hidden, so the test looks where the panel would have been.
    const Vector2 centre = ScreenRectOf("Panel").Center();
    hud->SetActive(false);
    const Image image = Render();
    EXPECT_GT(
        MaxDifference(image.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), panel), 20);
    EXPECT_EQ(arena.Renderer().LastFrame().uiQuads, 0);
}

// Uses plain TEST rather than the fixture, so it also runs where no GL context can be opened.
TEST(UiDrawStatsTest, TheNullBackendCountsTheQuadsItIsGiven) {
    ArenaFixture arena;
    Screen::SetSize(540, 960);
    RenderSystem& renderer = arena.Renderer();
    arena.SpawnArena();
    arena.data.Write("templates/Hud.json", kHudTemplate);
    Spawn(arena.data.Assets().LoadTemplate("templates/Hud"));
    arena.data.GetEngine().Step();
    EXPECT_EQ(renderer.LastFrame().uiQuads,
              static_cast<int>(ui::UiDrawList::Current().Quads().size()));
    EXPECT_GT(renderer.LastFrame().uiQuads, 1) << "the panel and the label's glyphs";
}

}  // namespace
}  // namespace engine::fixtures
