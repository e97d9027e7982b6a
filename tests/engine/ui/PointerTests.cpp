/*
 * Drives the UI with injected mouse and touch events and checks who receives a press: a button, or
 * the scene behind it. An event is queued with Input::Inject and takes effect in the following
 * engine step, where the finger is marked as started over the UI or not. A marked finger must
 * leave the crate unselected, an unmarked one selects it. Clicks reach the probe through the
 * binding in the JSON, so its counter shows what the button fired. PointerTest runs its tests once
 * per pointer kind; the plain UiTest cases at the end cover hovering and canvas order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/input/Input.h"
#include "engine/touch/Fingers.h"
#include "engine/touch/SelectByFinger.h"
#include "engine/touch/Selectable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

// A crate fills the camera's whole view, so any press that the UI lets through selects it. On
// the overlay canvas: a backdrop image that takes no presses, the Play button in the middle
// (400x200 canvas pixels, 200x100 on the 540x960 screen) with a label, and Quit at the top.
const char* kHud = R"({
  "name": "Hud",
  "children": [
    {"name": "Camera", "transform": {"position": [0, 0, -10]},
     "components": [{"class": "Camera", "fieldOfView": 60}]},
    {"name": "Selector", "components": [{"class": "SelectByFinger", "camera": "/Camera"}]},
    {"name": "Crate", "components": [
      {"class": "BoxCollider", "size": [40, 40, 1]}, {"class": "Selectable"}]},
    {"name": "Probe", "components": [{"class": "TestUiProbe"}]},
    {"name": "Canvas", "components": [
      {"class": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}],
     "children": [
      {"name": "Backdrop", "components": [
        {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"class": "Image", "color": "#203040", "raycastTarget": false}]},
      {"name": "Play", "components": [
        {"class": "RectTransform", "sizeDelta": [400, 200]},
        {"class": "Image", "color": "#FFFFFF"},
        {"class": "Button", "pressedColor": "#808080", "disabledColor": "#40404080",
         "onClick": [{"target": "/Probe", "method": "TestUiProbe.Clicked"}]}],
       "children": [
        {"name": "Label", "components": [
          {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]},
          {"class": "Text", "text": "Play", "fontSize": 60, "alignment": "MiddleCenter"}]}]},
      {"name": "Quit", "components": [
        {"class": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "pivot": [0.5, 1], "sizeDelta": [300, 120]},
        {"class": "Image"}, {"class": "Button"}]}
    ]}
  ]
})";

enum class Pointer { Mouse, Touch };

void PrintTo(Pointer pointer, std::ostream* out) {
    *out << (pointer == Pointer::Mouse ? "the mouse" : "a touch");
}

// Hides the pointer kind behind Down and Up, so a test body reads the same for both. The pointers
// into the scene stay usable as long as the test destroys none of those objects.
class PointerTest : public UiTest, public ::testing::WithParamInterface<Pointer> {
protected:
    // The closing step runs one frame before any input, so a draw list exists even for a test that
    // reads colours before pressing.
    PointerTest() {
        hud = &SpawnTemplate("Hud", kHud);
        play = &Part(*hud, "Canvas/Play");
        quit = &Part(*hud, "Canvas/Quit");
        probe = Part(*hud, "Probe").Get<UiProbe>();
        selector = Part(*hud, "Selector").Get<SelectByFinger>();
        Step();
    }

    // The event alone changes nothing until the step processes it. The 7 is an arbitrary touch id
    // that Up has to repeat to end the same touch.
    void Down(Vector2 point) {
        Input::Inject(pointer == Pointer::Mouse ? InputEvent::PointerDown(0, point)
                                                : InputEvent::TouchDown(7, point));
        Step();
    }
    void Up(Vector2 point) {
        if (pointer == Pointer::Mouse) {
            // The mouse travels to the release point and lets go within one frame; for a touch the
            // lift itself carries the new point.
            Input::Inject(InputEvent::PointerMove(point));
            Input::Inject(InputEvent::PointerUp(0, point));
        } else {
            Input::Inject(InputEvent::TouchUp(7, point));
        }
        Step();
    }
    Finger& PressingFinger() {
        // Fingers have their own index: the mouse is looked up as 0 and the touch as 1, not as the
        // injected id 7.
        Finger* finger = Fingers::Find(pointer == Pointer::Mouse ? 0 : 1);
        EXPECT_NE(finger, nullptr);
        return *finger;
    }
    /// The colour the Play image is drawn in this frame.
    Color PlayDrawn() const {
        const Image* image = play->Get<Image>();
        for (const UiQuad& quad : UiDrawList::Current().Quads()) {
            // The quad is recognised by its untextured fill and its first corner at the image's
            // lower-left. Play starts at (170, 430) and the backdrop at the origin, so the two are
            // not confused.
            if (quad.texture == UiDrawList::kPlainTexture &&
                quad.corners[0] == image->Get<RectTransform>()->ScreenRect().Position()) {
                return quad.color;
            }
        }
        // Records a failure without stopping the test; the default colour merely lets the function
        // return.
        ADD_FAILURE() << "the Play image is not in the draw list";
        return {};
    }

    // GoogleTest sets the parameter before it constructs the fixture, so it can be read in a
    // member initializer.
    Pointer pointer = GetParam();
    SceneObject* hud = nullptr;
    SceneObject* play = nullptr;
    SceneObject* quit = nullptr;
    UiProbe* probe = nullptr;
    SelectByFinger* selector = nullptr;
};

TEST_P(PointerTest, PressAndReleaseOnTheButtonClicksOnceAndHidesTheSceneBehind) {
    ASSERT_EQ(CenterOf(*play), Vector2(270, 480));
    Down(CenterOf(*play));
    EXPECT_TRUE(PressingFinger().startedOverUi);
    EXPECT_TRUE(play->Get<Button>()->IsPressed());
    EXPECT_EQ(probe->clicks, 0) << "a click waits for the release";
    // Play reaches 100 pixels sideways and 50 up from its centre, so a release moved by (40, 20)
    // is still on it.
    Up(CenterOf(*play) + Vector2(40, 20));
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_FALSE(play->Get<Button>()->IsPressed());
    // A further frame without input must not repeat the click.
    Step();
    EXPECT_EQ(probe->clicks, 1) << "one click per press";
    EXPECT_EQ(selector->CurrentSelection(), nullptr) << "the crate behind the button was hit";
}

TEST_P(PointerTest, PressOutsideTheUiReachesTheScene) {
    // The point lies left of and below Play, which spans (170, 430) to (370, 530). Only the
    // backdrop covers it, and that takes no presses.
    Down({40, 300});
    EXPECT_FALSE(PressingFinger().startedOverUi);
    ASSERT_NE(selector->CurrentSelection(), nullptr);
    EXPECT_EQ(&selector->CurrentSelection()->Owner(), &Part(*hud, "Crate"));
    Up({40, 300});
    EXPECT_EQ(probe->clicks, 0);
}

TEST_P(PointerTest, ReleaseAwayFromThePressedButtonDoesNotClick) {
    Down(CenterOf(*play));
    Up({40, 300});
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_FALSE(play->Get<Button>()->IsPressed());

    // Going down on one button and lifting on another clicks neither.
    Down(CenterOf(*quit));
    Up(CenterOf(*play));
    // The probe is bound to Play, so a count here would mean the click went to the button under
    // the release instead of the one pressed.
    EXPECT_EQ(probe->clicks, 0);
}

TEST_P(PointerTest, DisabledButtonDoesNotClickButStillHidesTheScene) {
    play->Get<Button>()->interactable = false;
    Down(CenterOf(*play));
    Up(CenterOf(*play));
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_EQ(selector->CurrentSelection(), nullptr);
    // The last two digits of #40404080 are the alpha: hex 40 is 64 and hex 80 is 128.
    EXPECT_EQ(PlayDrawn(), Color(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 128 / 255.0f));
}

TEST_P(PointerTest, PressedButtonShowsItsPressedColour) {
    EXPECT_EQ(PlayDrawn(), Color::White());
    Down(CenterOf(*play));
    // #808080 has no alpha digits and comes out opaque.
    EXPECT_EQ(PlayDrawn(), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
    Up(CenterOf(*play));
    EXPECT_EQ(PlayDrawn(), Color::White());
}

TEST_P(PointerTest, TextOverTheButtonLetsThePressThroughToIt) {
    // The label fills the button but is no raycast target: the press goes to the button.
    Part(*play, "Label").Get<RectTransform>()->sizeDelta = {200, 200};
    // The label grows to 600 canvas units, 150 pixels either side of the centre, while the button
    // ends at 100. An offset of 120 therefore hits the label alone.
    const Vector2 onLabelOnly = CenterOf(*play) + Vector2(120, 0);
    Down(onLabelOnly);
    EXPECT_FALSE(PressingFinger().startedOverUi) << "the label overhangs the button here";
    Up(onLabelOnly);
    // Here label and button overlap. The single click counted comes from this press, as the first
    // one missed the button.
    Down(CenterOf(*play));
    Up(CenterOf(*play));
    EXPECT_EQ(probe->clicks, 1);
}

TEST_P(PointerTest, InactiveButtonTakesNoPress) {
    play->SetActive(false);
    // The point is Play's centre written out. With the button inactive the press falls through to
    // the crate.
    Down({270, 480});
    EXPECT_FALSE(PressingFinger().startedOverUi);
    EXPECT_NE(selector->CurrentSelection(), nullptr);
    Up({270, 480});
    EXPECT_EQ(probe->clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerTest, ::testing::Values(Pointer::Mouse, Pointer::Touch),
                         [](const auto& info) {
                             // The texts from PrintTo contain spaces, which test names may not.
                             return info.param == Pointer::Mouse ? "Mouse" : "Touch";
                         });

// No button goes down here: moving the mouse is enough to update the answer, after a step.
TEST_F(UiTest, IsPointerOverUiFollowsTheMouse) {
    SceneObject& hud = SpawnTemplate("Hud", kHud);
    Input::Inject(InputEvent::PointerMove(CenterOf(Part(hud, "Canvas/Play"))));
    Step();
    EXPECT_TRUE(UiSystem::IsPointerOverUi());
    Input::Inject(InputEvent::PointerMove({40, 300}));
    Step();
    EXPECT_FALSE(UiSystem::IsPointerOverUi()) << "the backdrop is no raycast target";
}

TEST_F(UiTest, HigherSortingOrderTakesThePointerFirst) {
    SceneObject& hud = SpawnTemplate("Hud", kHud);
    SceneObject& front = SceneObject::Create("Front");
    // The HUD canvas keeps its default order, which lies between the 5 set here and the -1 set
    // later.
    front.Add<Canvas>().sortingOrder = 5;
    SceneObject& cover = SceneObject::Create("Cover", &front);
    cover.Add<RectTransform>().SetStretched();
    Image& coverImage = cover.Add<Image>();
    Step();
    EXPECT_EQ(UiSystem::Get().Raycast(CenterOf(Part(hud, "Canvas/Play"))), &coverImage);
    front.Get<Canvas>()->sortingOrder = -1;
    // No step follows the change, so the raycast has to read the sorting order as it stands now.
    EXPECT_EQ(UiSystem::Get().Raycast(CenterOf(Part(hud, "Canvas/Play"))),
              Part(hud, "Canvas/Play").Get<Image>());
}

}  // namespace
}  // namespace engine::ui
