/*
 * Checks how a text in the world is laid out into glyph quads, when that layout is redone, how
 * texts sort and batch with sprites, and what finally shows on screen. The fixture tests read the
 * quads directly or step a frame and inspect the recorded calls, taking their expected sizes from
 * the default font. The closing test renders one letter with GL and counts pixels of its colour to
 * find out where the strokes are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "tests/engine/render/DrawRecorder.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

// Gives the smallest rect around the quads, in the text's own space. The extremes start inverted
// so that the first quad replaces them all; an empty list would hand those starting values on, so
// callers pass laid-out text.
Rect InkBounds(const std::vector<TextMesh::Quad>& quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const TextMesh::Quad& q : quads) {
        x0 = std::min(x0, q.rect.XMin());
        y0 = std::min(y0, q.rect.YMin());
        x1 = std::max(x1, q.rect.XMax());
        y1 = std::max(y1, q.rect.YMax());
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// The component keeps its default sizes and alignment unless a test sets them. The reference stays
// tied to the object created here.
TextMesh& AddText(const char* name, const char* text, Vector3 at) {
    SceneObject& object = SceneObject::Create(name);
    object.GetTransform().SetPosition(at);
    TextMesh& mesh = object.Add<TextMesh>();
    mesh.text = text;
    return mesh;
}

class TextMeshTest : public testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can use `font`
        // without checking it again.
        ASSERT_NE(font, nullptr);
        auto owned = std::make_unique<DrawRecorder>();
        backend = owned.get();
        arena.Renderer().SetBackend(std::move(owned));
        arena.SpawnArena();
    }
    void Frame() {
        backend->calls.clear();
        arena.data.GetEngine().Step();
    }

    const Font* font = nullptr;
    ArenaFixture arena;
    DrawRecorder* backend = nullptr;
};

TEST_F(TextMeshTest, TheAnchorPlacesTheBlockAndTheAlignmentItsLines) {
    // The line break yields no quad, so three are expected: two on the first line and one on the
    // second. Using the same digit throughout makes the offsets between quads plain multiples of
    // one advance.
    TextMesh& text = AddText("Label", "00\n0", {0, 0, 0});
    text.fontSize = 10;
    text.characterSize = 0.1f;
    // The font measures at size 10, and `characterSize` turns that into world units.
    const float advance = font->Advance('0', 10) * 0.1f;
    const float width = 2 * advance;
    const float height = 2 * font->LineHeight(10) * 0.1f;
    constexpr float kEdge = 1e-4f;
    for (int a = 0; a < 9; ++a) {
        for (int l = 0; l < 3; ++l) {
            // The casts rely on the order of the enum values: anchors run left to right within a
            // row and rows from top to bottom. Anchor 5 is column 2 of row 1, so the block starts
            // at -width and its top is at half the height.
            text.anchor = static_cast<TextAlignment>(a);
            text.alignment = static_cast<TextMesh::Alignment>(l);
            SCOPED_TRACE(testing::Message() << "anchor " << a << ", alignment " << l);
            // The quads are asked for straight after the fields change, with no frame between, so
            // the layout has to be brought up to date on request.
            const auto& quads = text.Quads();
            ASSERT_EQ(quads.size(), 3u);
            // The block is width x height, its anchor point at the origin.
            const float left = -width * 0.5f * static_cast<float>(a % 3);
            const float top = height * 0.5f * static_cast<float>(a / 3);
            const Rect ink = InkBounds(quads);
            EXPECT_GE(ink.XMin(), left - kEdge);
            EXPECT_LE(ink.XMax(), left + width + kEdge);
            EXPECT_GE(ink.YMin(), top - height - kEdge);
            EXPECT_LE(ink.YMax(), top + kEdge);
            // Staying inside the block would also hold for tiny glyphs or glyphs piled on one
            // spot, so the ink must fill a good part of it too.
            EXPECT_GT(ink.width, 0.6f * width);
            EXPECT_GT(ink.height, 0.6f * height);
            // The short second line sits under the first's left end, middle or right end.
            EXPECT_NEAR(quads[2].rect.x - quads[0].rect.x, advance * 0.5f * static_cast<float>(l),
                        kEdge);
            // The height covers two lines, so a quarter of it is half a line: the second line has
            // to sit at least that far below the first.
            EXPECT_LT(quads[2].rect.y, quads[0].rect.y - 0.5f * height * 0.5f);
        }
    }
}

TEST_F(TextMeshTest, ChangingTheTextLaysItOutAgainAndOnlyThen) {
    TextMesh& text = AddText("Damage", "7", {0, 3, 0});
    Frame();
    EXPECT_EQ(arena.Renderer().LastFrame().textQuads, 1);
    // Later counts are compared with this one, so the test does not depend on how many layouts the
    // first frame took.
    const int laid = text.LayoutCount();
    Frame();
    Frame();
    EXPECT_EQ(text.LayoutCount(), laid) << "an unchanged text keeps its layout";
    text.text = "-123";
    Frame();
    EXPECT_EQ(text.LayoutCount(), laid + 1);
    EXPECT_EQ(arena.Renderer().LastFrame().textQuads, 4);
    ASSERT_EQ(backend->TextCalls().size(), 1u);
    // The count is in vertices: four glyphs at six each make 24.
    EXPECT_EQ(backend->TextCalls()[0]->count, 4 * 6) << "two triangles per glyph";
    // The text itself stays the same here, so this shows that a change of size alone also makes
    // the kept layout stale.
    text.characterSize *= 2;
    Frame();
    EXPECT_EQ(text.LayoutCount(), laid + 2) << "a new size lays it out too";

    text.text.clear();
    Frame();
    EXPECT_FALSE(text.IsDrawn());
    EXPECT_TRUE(backend->TextCalls().empty()) << "an empty text draws nothing";
    EXPECT_EQ(arena.Renderer().LastFrame().textQuads, 0);
}

TEST_F(TextMeshTest, TextsSortWithSpritesAndARunOfThemIsOneCall) {
    SceneObject& board = SceneObject::Create("Board");
    board.GetTransform().SetPosition({0, 3, 0});
    SpriteRenderer& sprite = board.Add<SpriteRenderer>();
    sprite.sortingOrder = 0;
    TextMesh& behind = AddText("Behind", "1", {0, 3, 1});
    behind.sortingOrder = -1;
    TextMesh& near = AddText("Near", "22", {2, 3, 4});
    near.sortingOrder = 1;
    // A quarter turn about y brings the glyphs' width onto the z axis, leaving x = 2 for all their
    // vertices. That shows each text's own transform reaches its vertices, even though both texts
    // share one call.
    near.GetTransform().SetEulerAngles({0, 90, 0});
    // Created after the near text but expected before it, so with equal sorting orders distance
    // decides and not the order of creation.
    TextMesh& far = AddText("Far", "333", {0, 3, 9});
    far.sortingOrder = 1;
    Frame();
    // After the arena's two meshes: the order -1 text, the sprite, then the two order 1 texts
    // together, far before near.
    ASSERT_EQ(backend->calls.size(), 5u);
    // A call for texts carries mesh id 0, which sets it apart from the sprite's call with its own
    // mesh.
    EXPECT_EQ(backend->calls[2].meshId, 0u);
    EXPECT_EQ(backend->calls[2].count, 1 * 6);
    EXPECT_EQ(backend->calls[3].meshId, sprite.DrawnMesh()->Id());
    const DrawRecorder::Call& run = backend->calls[4];
    ASSERT_EQ(run.meshId, 0u);
    ASSERT_EQ(run.count, (3 + 2) * 6);
    // The first three floats of a vertex are its position, so index 2 is the z of the very first
    // vertex. The far text takes vertices 0 to 17 and the near one begins at 18.
    EXPECT_NEAR(run.data[2], 9, 1e-4f) << "the far text first";
    // The near text is turned to face -x: its glyphs lie in the plane x = 2.
    for (int v = 3 * 6; v < run.count; ++v)
        EXPECT_NEAR(run.data[static_cast<std::size_t>(v * kWorldTextVertexFloats)], 2, 1e-4f);
    EXPECT_EQ(arena.Renderer().LastFrame().textQuads, 6);
    // Compared by address: the backend must be given the font's own atlas pixels.
    EXPECT_EQ(backend->lastAtlas.alpha, font->Atlas().alpha.data());
}

TEST(TextMeshPicture, TheTextShowsWhereItStandsInItsColourTimesTheMaterials) {
    GlContext gl;
    ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
    ArenaFixture arena;
    constexpr int kSize = 128;
    Screen::SetSize(kSize, kSize);
    arena.Renderer().SetBackend(std::make_unique<GlBackend>(gl.window.IsEs()));
    RenderTarget target(kSize, kSize);
    arena.Renderer().SetTarget(&target);
    arena.data.Write("templates/Label.json", R"({
      "name": "Label", "transform": {"position": [0, 4.2, -4]},
      "components": [{"class": "TextMesh", "text": "L", "fontSize": 10, "characterSize": 0.3,
                      "color": "#FFFF00", "anchor": "MiddleCenter", "alignment": "Center"}]})");
    SceneObject& root = arena.SpawnArena();
    const Camera& camera = *Child(root, "Camera").Get<Camera>();
    TextMesh& text = *Spawn(arena.data.Assets().LoadTemplate("templates/Label")).Get<TextMesh>();
    // A colour blink sets the material's colour: it multiplies the text's.
    text.GetMaterial().color = Color(1, 0.5f, 1);

    arena.data.GetEngine().Step();
    Image image;
    target.ReadPixels(image);

    // The quads are in the text's space. The label is neither turned nor scaled, so adding its
    // position is enough to get world points.
    const Rect ink = InkBounds(text.Quads());
    const Vector3 origin = text.GetTransform().Position();
    const Vector3 low = camera.WorldToScreenPoint(origin + Vector3(ink.XMin(), ink.YMin(), 0));
    const Vector3 high = camera.WorldToScreenPoint(origin + Vector3(ink.XMax(), ink.YMax(), 0));
    // An L's stem is on the left and its foot at the bottom: the text is neither mirrored nor
    // upside down, nor are its glyphs.
    const float rightHalf = (low.x + high.x) * 0.5f;
    // Screen y grows upwards, so the bottom quarter starts at `low.y`.
    const float bottomQuarter = low.y + 0.25f * (high.y - low.y);
    int count = 0, outside = 0, foot = 0, rightAboveFoot = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Color c = image.At(x, y);
            // Yellow (1, 1, 0) times the material's (1, 0.5, 1) is (1, 0.5, 0). Soft edge pixels,
            // blended with what lies behind, fall outside the tolerance and are not counted.
            if (std::fabs(c.r - 1) > 0.02f || std::fabs(c.g - 0.5f) > 0.02f || c.b > 0.02f)
                continue;
            ++count;
            const auto px = static_cast<float>(x), py = static_cast<float>(y);
            // One pixel of slack allows for rounding at the borders of the projected rect.
            if (px < low.x - 1 || px > high.x + 1 || py < low.y - 1 || py > high.y + 1) ++outside;
            if (px > rightHalf && py < bottomQuarter) ++foot;
            if (px > rightHalf && py > bottomQuarter) ++rightAboveFoot;
        }
    }
    EXPECT_GT(count, 60) << "the strokes of a big letter";
    EXPECT_EQ(outside, 0) << "no text colour outside the text";
    EXPECT_GT(foot, 10);
    // Mirrored, the stem would fill the right half above the foot; upside down, the foot would lie
    // there. Either would make this count rise above zero.
    EXPECT_EQ(rightAboveFoot, 0);

    // The target is a local, so the renderer has to drop it before the test returns; the static
    // screen size is put back for later tests.
    arena.Renderer().SetTarget(nullptr);
    arena.Renderer().SetBackend(nullptr);
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine::fixtures
