/*
 * Checks where RectTransform puts elements, in screen pixels, in canvas units and in world space.
 * The tests spawn a JSON template or build objects in code, then compare the computed rects with
 * sums worked out from anchors, pivot, size and canvas scale. The later ones go the other way:
 * they place an element at a screen or world point and read its rect back to see that the pivot
 * landed there. The screen size is shared state, which the UiTest fixture sets to 540x960 before
 * and after a test, so a test may change it without putting it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

// Corner badges pinned by anchor and pivot, a panel that stretches with a 20-pixel margin,
// and a bar inside the panel stretched across its top.
const char* kLayout = R"({
  "name": "Layout", "components": [{"class": "Canvas", "referenceResolution": [1080, 1920]}],
  "children": [
    {"name": "TopLeft", "components": [{"class": "RectTransform",
      "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 80]}]},
    {"name": "BottomRight", "components": [{"class": "RectTransform",
      "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 80],
      "anchoredPosition": [-10, 10]}]},
    {"name": "Panel", "components": [{"class": "RectTransform",
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]}],
     "children": [
      {"name": "Bar", "components": [{"class": "RectTransform",
        "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 50]}]}]}
  ]
})";

// Compares the four edges rather than position and size, so a failure names the side that is off.
// The tolerance absorbs float rounding from the canvas scale.
void ExpectRect(const Rect& actual, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(actual.XMin(), xMin, 1e-3f);
    EXPECT_NEAR(actual.YMin(), yMin, 1e-3f);
    EXPECT_NEAR(actual.XMax(), xMax, 1e-3f);
    EXPECT_NEAR(actual.YMax(), yMax, 1e-3f);
}

// One screen size and match value with the scale expected from them. A match of 0 follows the
// width ratio, 1 the height ratio, and values between blend the two.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScaleCase; otherwise a failure shows the parameter as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << "screen " << c.width << "x" << c.height << ", match " << c.match << ", scale "
         << c.scale;
}

// GoogleTest accepts only letters, digits and underscores here, so a fractional match is turned
// into a percentage: 0.5 gives Screen1080x1080_Match50Percent. Names must also be unique in the
// suite, so two cases on one screen may not round to the same percentage.
std::string ScaleCaseName(const ::testing::TestParamInfo<ScaleCase>& info) {
    const ScaleCase& c = info.param;
    const std::string match =
        c.match == 0 ? "MatchWidth"
        : c.match == 1
            ? "MatchHeight"
            : "Match" + std::to_string(static_cast<int>(std::lround(c.match * 100))) + "Percent";
    return "Screen" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + match;
}

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// The canvas keeps its default reference resolution, which the expected scales take to be
// 1080x1920.
TEST_P(CanvasScaleTest, BlendsTheRatiosInLogSpace) {
    const ScaleCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    Canvas& canvas = SceneObject::Create("Canvas").Add<Canvas>();
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f);
    // The canvas rect is the screen measured in canvas units, so it widens as the scale falls:
    // 1080 pixels are 1440 units at 0.75 and 1920 at 0.5625.
    EXPECT_NEAR(canvas.CanvasRect().width, c.width / c.scale, 1e-2f);
}

// A square screen against the portrait reference: the width ratio is 1, the height ratio
// 0.5625; halfway their geometric mean 0.75 (a linear blend would give 0.78125).
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{540, 960, 0, 0.5f},
                                           ScaleCase{540, 960, 1, 0.5f},
                                           ScaleCase{1080, 1080, 0, 1},
                                           ScaleCase{1080, 1080, 1, 0.5625f},
                                           ScaleCase{1080, 1080, 0.5f, 0.75f}),
                         ScaleCaseName);

// One spawned layout lives through both screen sizes and no frame is stepped in between, so the
// rects have to follow the screen at the moment they are read.
TEST_F(UiTest, AnchorsKeepTheLayoutAcrossScreenSizes) {
    SceneObject& layout = SpawnTemplate("Layout", kLayout);
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // The template sets no match value, and this scale relies on the default following the
        // width: at 1080x2400 it gives 1, where the height ratio would give 1.25.
        const float s = w / 1080;
        // At 540x960 the 100x80 badge shrinks to 50x40 pixels and spans (0, 920) to (50, 960).
        ExpectRect(Part(layout, "TopLeft").Get<RectTransform>()->ScreenRect(), 0, h - 80 * s,
                   100 * s, h);
        // The pivot is the bottom-right corner, so the offset (-10, 10) moves that corner inwards
        // and the size extends left and up from it: (485, 5) to (535, 45) at 540x960.
        ExpectRect(Part(layout, "BottomRight").Get<RectTransform>()->ScreenRect(), w - 110 * s,
                   10 * s, w - 10 * s, 90 * s);
        // With stretched anchors sizeDelta is added to the parent's size; -40 around a central
        // pivot takes 20 units off either side.
        ExpectRect(Part(layout, "Panel").Get<RectTransform>()->ScreenRect(), 20 * s, 20 * s,
                   w - 20 * s, h - 20 * s);
        // The pivot at the top edge makes the bar hang 50 units down from the panel's top, which
        // itself lies 20 below the screen's: 20 + 50 gives the 70.
        ExpectRect(Part(layout, "Panel/Bar").Get<RectTransform>()->ScreenRect(), 20 * s, h - 70 * s,
                   w - 20 * s, h - 20 * s);
    }
}

TEST_F(UiTest, WorldCornersLieOnTheCameraPlane) {
    SceneObject& camera = SceneObject::Create("Camera");
    camera.Add<Camera>().fieldOfView = 90;
    SceneObject& root = SpawnTemplate("Layout", kLayout);
    Canvas& canvas = *root.Get<Canvas>();
    canvas.renderCamera = camera.Get<Camera>();
    canvas.planeDistance = 10;

    // With a 90-degree view the plane at 10 units spans y in -10..10 and x in -10a..10a.
    std::array<Vector3, 4> corners;
    RectTransform& panel = *Part(root, "Panel").Get<RectTransform>();
    // Removing the margin makes the panel fill the canvas, so its corners coincide with the edges
    // of the camera's view.
    panel.sizeDelta = {0, 0};
    panel.GetWorldCorners(corners);
    const float aspect = 540.0f / 960.0f;
    // The corners run bottom-left, top-left, top-right, bottom-right. The aspect is 0.5625, so x
    // reaches 5.625 to either side.
    const std::array<Vector3, 4> expected = {
        Vector3(-10 * aspect, -10, 10), Vector3(-10 * aspect, 10, 10), Vector3(10 * aspect, 10, 10),
        Vector3(10 * aspect, -10, 10)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((corners[i] - expected[i]).Magnitude(), 0, 1e-3f) << "corner " << i;
    }

    // Without a camera the canvas is an overlay again. TopLeft is 50x40 pixels at scale 0.5, so
    // its top-left corner is (0, 960) and its bottom-right (50, 920).
    canvas.renderCamera = nullptr;
    Part(root, "TopLeft").Get<RectTransform>()->GetWorldCorners(corners);
    EXPECT_EQ(corners[1], Vector3(0, 960, 0)) << "an overlay's corners are screen pixels";
    EXPECT_EQ(corners[3], Vector3(50, 920, 0));
}

TEST_F(UiTest, PivotAndAnchoredPositionPlaceAFixedSizeElement) {
    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.Add<Canvas>();
    RectTransform& badge = SceneObject::Create("Badge", &canvasObject).Add<RectTransform>();
    // The arguments are anchor, size and anchored position. The pivot set afterwards decides which
    // point of the badge sits at the resulting spot.
    badge.SetAnchored({0.25f, 0.5f}, {200, 100}, {30, -40});
    badge.pivot = {1, 0};
    // The canvas is 1080x1920: the anchor at (270, 960), moved by (30, -40), is the
    // bottom-right corner.
    ExpectRect(badge.CanvasRect(), 100, 920, 300, 1020);
}

// Holder has no rect of its own, so Badge has to resolve its anchors against Panel, two levels up.
TEST_F(UiTest, AnObjectWithoutARectTransformLeavesItsChildrenInTheRectAbove) {
    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.Add<Canvas>();
    RectTransform& panel = SceneObject::Create("Panel", &canvasObject).Add<RectTransform>();
    // The centre lies at (300, 250), so half of 400x300 to either side gives the span checked
    // below.
    panel.SetAnchored({0, 0}, {400, 300}, {300, 250});
    SceneObject& holder = SceneObject::Create("Holder", &panel.Owner());
    RectTransform& badge = SceneObject::Create("Badge", &holder).Add<RectTransform>();
    badge.SetAnchored({0, 0}, {40, 20});
    badge.pivot = {0, 0};
    // The panel spans (100, 100)..(500, 400) on the canvas: the badge sits at its corner.
    ExpectRect(badge.ParentRect(), 100, 100, 500, 400);
    ExpectRect(badge.CanvasRect(), 100, 100, 140, 120);
    Rect drawn;
    badge.Owner().Add<Image>();
    // The badge's image is the one graphic on this canvas, so the callback leaves its rect in
    // drawn. Were it never called, drawn would keep its default value and the comparison would
    // fail.
    canvasObject.Get<Canvas>()->ForEachGraphic([&](Graphic&, const Rect& rect) { drawn = rect; });
    EXPECT_EQ(drawn, badge.CanvasRect()) << "laid out where it is drawn";
}

// A marker on the canvas, a panel with a 20-pixel margin, inside it a corner tag, a bar that
// stretches across it, and a tag under an object that has no RectTransform.
const char* kMarkers = R"({
  "name": "Markers", "components": [{"class": "Canvas", "referenceResolution": [1080, 1920]}],
  "children": [
    {"name": "Marker", "components": [{"class": "RectTransform", "sizeDelta": [60, 60]},
                                      {"class": "Image"}]},
    {"name": "Panel", "components": [{"class": "RectTransform",
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]}],
     "children": [
      {"name": "Tag", "components": [{"class": "RectTransform",
        "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [80, 30]}]},
      {"name": "Bar", "components": [{"class": "RectTransform",
        "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0.25, 0], "sizeDelta": [-100, 40]}]},
      {"name": "Holder", "children": [
        {"name": "Deep", "components": [{"class": "RectTransform",
          "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [1, 1],
          "sizeDelta": [50, 50]}]}]}]}
  ]
})";

// Turns the normalized pivot into a screen point, measured from the rect's lower-left corner: a
// pivot of (0, 1) yields the top-left corner.
Vector2 PivotOnScreen(const RectTransform& element) {
    const Rect rect = element.ScreenRect();
    return rect.Position() + element.pivot * rect.Size();
}

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
}

// The four paths differ in anchors, pivot and parent: a centred element, one pinned to a corner, a
// stretched one and one below an object without a rect.
TEST_F(UiTest, PlacingAtAScreenPointPutsThePivotThereAtAnyCanvasScale) {
    SceneObject& root = SpawnTemplate("Markers", kMarkers);
    Canvas& canvas = *root.Get<Canvas>();
    // Half the reference (scale 0.5), and a square where the blend gives 0.75.
    for (const ScaleCase screen :
         {ScaleCase{540, 960, 0.5f, 0.5f}, ScaleCase{1080, 1080, 0.5f, 0.75f}}) {
        Screen::SetSize(screen.width, screen.height);
        canvas.matchWidthOrHeight = screen.match;
        ASSERT_NEAR(canvas.ScaleFactor(), screen.scale, 1e-5f);
        for (const char* path : {"Marker", "Panel/Tag", "Panel/Bar", "Panel/Holder/Deep"}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            RectTransform& element = *Part(root, path).Get<RectTransform>();
            // Measured after the screen change, since the size in pixels depends on the scale.
            // Placing may move an element but not resize it, which matters for the stretched Bar.
            const Vector2 size = element.ScreenRect().Size();
            for (const Vector2 point : {Vector2(123, 456), Vector2(0, 0), Vector2(500, 70)}) {
                element.PlaceAtScreenPoint(point);
                ExpectNear(PivotOnScreen(element), point, "pivot");
                ExpectNear(element.ScreenRect().Size(), size, "size kept");
            }
        }
    }
    // Drawn and hit where it was placed.
    Screen::SetSize(540, 960);
    RectTransform& marker = *Part(root, "Marker").Get<RectTransform>();
    marker.PlaceAtScreenPoint({100, 800});
    // Scale 0.5 makes the marker 30x30 pixels, so it now covers (85, 785) to (115, 815). No other
    // element in the template has a graphic, hence the null at the centre.
    EXPECT_EQ(UiSystem::Get().Raycast({100, 800}), Part(root, "Marker").Get<Graphic>());
    EXPECT_EQ(UiSystem::Get().Raycast({270, 480}), nullptr) << "no longer at the centre";
}

// Covers both overloads: with a camera the point is anywhere in the scene, without one it has to
// lie on the canvas's own plane.
TEST_F(UiTest, PlacingAtAWorldPointGoesThroughACamera) {
    SceneObject& root = SpawnTemplate("Markers", kMarkers);
    Canvas& canvas = *root.Get<Canvas>();
    RectTransform& marker = *Part(root, "Marker").Get<RectTransform>();
    SceneObject& eye = SceneObject::Create("Eye");
    eye.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = eye.Add<Camera>();

    // A point in the scene, as that camera shows it.
    const Vector3 head(2, 3, 5);
    ASSERT_TRUE(marker.PlaceAtWorldPoint(head, camera));
    ExpectNear(PivotOnScreen(marker), Vector2(camera.WorldToScreenPoint(head)), "over the head");
    const Vector2 before = marker.anchoredPosition;
    // The camera stands at z = -10, so z = -20 lies behind it. The call reports failure and must
    // leave the marker where it was.
    EXPECT_FALSE(marker.PlaceAtWorldPoint({2, 3, -20}, camera)) << "behind the camera";
    EXPECT_EQ(marker.anchoredPosition, before);

    // A point on the canvas's own plane: an overlay's is in pixels, a camera canvas's in front
    // of its camera.
    EXPECT_TRUE(marker.PlaceAtWorldPoint(canvas.ScreenToWorld({40, 900})));
    ExpectNear(PivotOnScreen(marker), {40, 900}, "overlay");
    // The same canvas now hangs in front of the camera: z = -10 plus a plane distance of 10 puts
    // its plane at z = 0.
    canvas.renderCamera = &camera;
    canvas.planeDistance = 10;
    const Vector3 onPlane = canvas.ScreenToWorld({300, 200});
    EXPECT_NEAR(onPlane.z, 0, 1e-4f) << "10 units in front of the camera";
    EXPECT_TRUE(marker.PlaceAtWorldPoint(onPlane));
    ExpectNear(PivotOnScreen(marker), {300, 200}, "camera canvas");
}

}  // namespace
}  // namespace engine::ui
