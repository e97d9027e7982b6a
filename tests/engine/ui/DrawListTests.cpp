/*
 * Checks the quads that canvases, images and texts add to the UI draw list: their order, screen
 * geometry and textures. Each test builds a small UI from JSON or in code, steps a frame so the
 * list is built again, and reads it from UiDrawList::Current(). Images are told apart by their red
 * channel, which Drawn turns into small whole numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

// Four images, told apart by their red channel: draw order must be A, B, its child B1, C.
const char* kStack = R"({
  "name": "Stack", "components": [{"class": "Canvas"}],
  "children": [
    {"name": "A", "components": [
      {"class": "RectTransform"}, {"class": "Image", "color": [0.1, 0, 0, 1]}]},
    {"name": "B", "components": [
      {"class": "RectTransform"}, {"class": "Image", "color": [0.2, 0, 0, 1]}],
     "children": [{"name": "B1", "components": [
       {"class": "RectTransform"}, {"class": "Image", "color": [0.3, 0, 0, 1]}]}]},
    {"name": "C", "components": [
      {"class": "RectTransform"}, {"class": "Image", "color": [0.4, 0, 0, 1]}]}
  ]
})";

class DrawListTest : public UiTest {
protected:
    /// The red channels of the plain quads drawn this frame, in draw order, as tenths.
    std::vector<int> Drawn() {
        // The frame has to run first, or the list would not yet show changes the test has just
        // made.
        Step();
        std::vector<int> reds;
        for (const UiQuad& quad : UiDrawList::Current().Quads()) {
            if (quad.texture == UiDrawList::kPlainTexture) {
                // Adding 0.5 rounds to the nearest whole number, since a plain cast would turn a
                // float slightly below 3 into 2. A red of 0.3 gives 3.5 and then 3.
                reds.push_back(static_cast<int>(quad.color.r * 10 + 0.5f));
            }
        }
        return reds;
    }
};

TEST_F(DrawListTest, DrawOrderIsSiblingOrderDepthFirst) {
    SceneObject& stack = SpawnTemplate("Stack", kStack);
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 2, 3, 4}));
    // Moving C to the front changes its place among A, B and C alone: B1 still follows its parent
    // B.
    Part(stack, "C").SetSiblingIndex(0);
    EXPECT_EQ(Drawn(), (std::vector<int>{4, 1, 2, 3}));
    Part(stack, "B").SetActive(false);
    EXPECT_EQ(Drawn(), (std::vector<int>{4, 1})) << "an inactive object hides its children";
    // This turns off the Image component and leaves its object active, unlike the step above,
    // which hides B together with B1.
    Part(stack, "A").Get<Image>()->SetEnabled(false);
    EXPECT_EQ(Drawn(), (std::vector<int>{4}));
}

TEST_F(DrawListTest, CanvasesDrawBySortingOrder) {
    SceneObject& back = SpawnTemplate("Stack", kStack);
    SceneObject& front = SceneObject::Create("Front");
    front.Add<Canvas>().sortingOrder = 1;
    // D has red 0.5 and so reads as 5. It shows whether the Front canvas comes after or before the
    // whole Stack, whose quads stay together.
    SceneObject::Create("D", &front).Add<Image>().color = {0.5f, 0, 0, 1};
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 2, 3, 4, 5}));
    back.Get<Canvas>()->sortingOrder = 2;
    EXPECT_EQ(Drawn(), (std::vector<int>{5, 1, 2, 3, 4}));
    back.SetActive(false);
    EXPECT_EQ(Drawn(), (std::vector<int>{5}));
}

TEST_F(DrawListTest, QuadsAreInScreenPixels) {
    SceneObject& stack = SpawnTemplate("Stack", kStack);
    RectTransform& a = *Part(stack, "A").Get<RectTransform>();
    a.SetAnchored({0, 0}, {200, 100});
    a.pivot = {0, 0};
    Image& image = *Part(stack, "A").Get<Image>();
    image.fillAmount = 0.25f;
    image.sprite = "textures/bar";
    Step();
    // A draws first, so its quad is at the front of the list.
    const UiQuad& quad = UiDrawList::Current().Quads().front();
    // 200x100 canvas pixels at a scale of 0.5, a quarter of the width filled.
    EXPECT_EQ(quad.corners[0], Vector2(0, 0));
    EXPECT_EQ(quad.corners[1], Vector2(0, 50));
    EXPECT_EQ(quad.corners[2], Vector2(25, 50));
    EXPECT_EQ(quad.corners[3], Vector2(25, 0));
    // The texture range is cut to the same quarter as the width, so a partly filled image shows
    // part of its sprite instead of squeezing all of it.
    EXPECT_EQ(quad.uv, Rect(0, 0, 0.25f, 1));
    EXPECT_EQ(quad.texture, UiDrawList::kSpriteTexture);
    EXPECT_EQ(quad.sprite, "textures/bar");
}

TEST_F(DrawListTest, TextDrawsGlyphQuadsFromTheAtlas) {
    SceneObject& stack = SpawnTemplate("Stack", kStack);
    SceneObject& label = SceneObject::Create("Label", &Part(stack, "B"));
    // A new child is moved to the first place under B, ahead of B1.
    label.SetSiblingIndex(0);
    label.Add<RectTransform>().SetStretched();
    Text& text = label.Add<Text>();
    text.text = "0 0 0";
    text.color = {0, 1, 0, 1};
    Step();
    std::vector<int> order;
    int glyphs = 0;
    for (const UiQuad& quad : UiDrawList::Current().Quads()) {
        if (quad.texture == UiDrawList::kGlyphAtlasTexture) {
            ++glyphs;
            EXPECT_EQ(quad.color, Color(0, 1, 0, 1));
            // A run of glyph quads is noted as a single 0, a value no image here uses. The list
            // then shows where the text falls between the images, however many glyphs it has.
            if (order.empty() || order.back() != 0) order.push_back(0);
        } else {
            order.push_back(static_cast<int>(quad.color.r * 10 + 0.5f));
        }
    }
    // The text has five characters, but the two spaces make no quads.
    EXPECT_EQ(glyphs, 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3, 4}))
        << "the label, B's first child, draws between B and B1";
    ASSERT_NE(UiDrawList::Atlas(), nullptr);
    EXPECT_EQ(UiDrawList::Atlas(), &Font::Default()->Atlas());
}

TEST_F(DrawListTest, BadDataIsReportedAndMadeSafe) {
    // The capture must exist before the spawn, because the three bad values are reported while the
    // template is loaded or spawned.
    LogCapture log;
    SpawnTemplate("Odd", R"({"name": "Odd",
      "components": [{"class": "Canvas", "referenceResolution": [0, 1920]}],
      "children": [{"name": "Bar", "components": [
        {"class": "RectTransform"}, {"class": "Image", "fillAmount": 3}]},
        {"name": "Label", "components": [
          {"class": "RectTransform"}, {"class": "Text", "text": "0", "fontSize": 0}]}]})");
    EXPECT_TRUE(log.Contains("referenceResolution"));
    EXPECT_TRUE(log.Contains("fillAmount"));
    EXPECT_TRUE(log.Contains("fontSize"));
    Step();
    // The one quad is Bar's: its fill of 3 is brought down to 1, so the full texture width is
    // used. The label with font size 0 adds none.
    ASSERT_EQ(UiDrawList::Current().Quads().size(), 1u);
    EXPECT_EQ(UiDrawList::Current().Quads()[0].uv.width, 1);

    // An unknown alignment name has no nearest valid value, unlike a number out of range, and
    // makes the spawn throw.
    EXPECT_THROW(SpawnTemplate("Wrong", R"({"name": "Wrong", "components": [
                     {"class": "Text", "alignment": "Sideways"}]})"),
                 std::exception);
}

}  // namespace
}  // namespace engine::ui
