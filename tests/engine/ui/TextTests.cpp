/*
 * Checks through line counts that a text wraps to the width of its rect and lays itself out again
 * when that changes.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

TEST_F(UiTest, TextLaysOutInItsRectAndRelaysWhenItChanges) {
    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.Add<Canvas>();
    SceneObject& label = SceneObject::Create("Label", &canvas);
    label.Add<RectTransform>().SetAnchored({0.5f, 0.5f}, {300, 200});
    Text& text = label.Add<Text>();
    text.fontSize = 80;
    text.text = "00 00 00 00";
    EXPECT_EQ(text.Layout().LineCount(), 2u) << "300 pixels hold two pairs of 80-pixel digits";
    // Nothing tells the text about this change; the next Layout call must notice it.
    label.Get<RectTransform>()->sizeDelta = {1000, 200};
    EXPECT_EQ(text.Layout().LineCount(), 1u);
    // The rect is wide enough now, so the break comes from the newline.
    text.text = "00\n00";
    EXPECT_EQ(text.Layout().LineCount(), 2u);
}

}  // namespace
}  // namespace engine::ui
