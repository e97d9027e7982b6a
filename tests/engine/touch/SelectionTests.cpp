/*
 * Taps on a small board of colliders check which Selectable the SelectByFinger component picks and
 * what events follow. The fixture spawns the board from JSON, so component fields and event
 * bindings pass through the data loader too. Tap turns a world point into a screen point with the
 * board's camera, presses the mouse there and releases it a frame later. The selector reacts to
 * the press by casting into the scene and moving the selection. Results are read from the
 * selector, from the Selectable objects and from TouchProbe, which the data binds to Front's
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/touch/FingerSubscription.h"
#include "engine/touch/Fingers.h"
#include "engine/touch/SelectByFinger.h"
#include "engine/touch/Selectable.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

/// Takes the calls that data binds to a selectable's events.
class TouchProbe : public Component {
public:
    // Arguments in call order, so a test can check the sequence of selecting and deselecting and
    // not just the totals.
    std::vector<int> hits;
    int pings = 0;
    void Hit(int value) { hits.push_back(value); }
    void Ping() { ++pings; }
};

// The board's JSON finds the class and its methods by these strings. A name changed here must be
// changed in kBoard as well.
RB_REGISTER_COMPONENT(TouchProbe, "TestTouchProbe");
RB_REGISTER_METHOD(&TouchProbe::Hit, "TestTouchProbe.Hit");
RB_REGISTER_METHOD(&TouchProbe::Ping, "TestTouchProbe.Ping");

// The camera looks along +z from z = -10. On the centre line, nearest first: a box on layer 9
// that the selector does not look at, the 1-unit Front box, the 3-unit Back box behind it.
const char* kBoard = R"({
  "name": "Board",
  "children": [
    {"name": "Camera", "transform": {"position": [0, 0, -10]},
     "components": [{"class": "Camera", "fieldOfView": 60}]},
    {"name": "Selector", "components": [
      {"class": "SelectByFinger", "camera": "/Camera", "layerMask": 257},
      {"class": "TestTouchProbe"}]},
    {"name": "Ghost", "layer": 9, "transform": {"position": [0, 0, -2]},
     "components": [{"class": "BoxCollider"}, {"class": "Selectable"}]},
    {"name": "Front", "components": [
      {"class": "BoxCollider"},
      {"class": "Selectable",
       "onSelected": [{"target": "/Selector", "method": "TestTouchProbe.Hit", "argument": 7},
                      {"target": "/Selector", "method": "TestTouchProbe.Ping"}],
       "onDeselected": [{"target": "/Selector", "method": "TestTouchProbe.Hit", "argument": -7}]}]},
    {"name": "Back", "layer": 8, "transform": {"position": [0, 0, 5]},
     "components": [{"class": "BoxCollider", "size": [3, 3, 3]}, {"class": "Selectable"}]},
    {"name": "Unit", "transform": {"position": [-3, 0, 0]},
     "components": [{"class": "Selectable"}],
     "children": [{"name": "Body", "components": [{"class": "BoxCollider"}]}]},
    {"name": "Wall", "transform": {"position": [3, 0, 0]},
     "components": [{"class": "BoxCollider"}]}
  ]
})";

// Holds one spawned board and pointers to the parts the tests use. The objects belong to the
// engine inside data, so the pointers are good for as long as data lives and the parts are not
// destroyed.
class SelectionTest : public ::testing::Test {
protected:
    // The template is written before it is loaded, and its name is the path without the extension.
    // One frame runs at the end, so a test starts on a board that has already been stepped.
    SelectionTest() {
        data.Write("templates/Board.json", kBoard);
        board = &Spawn(data.Assets().LoadTemplate("templates/Board"));
        camera = board->GetTransform().Find("Camera")->Owner().Get<Camera>();
        selector = Part("Selector").Get<SelectByFinger>();
        probe = Part("Selector").Get<TouchProbe>();
        data.GetEngine().Step();
    }

    // Looks the part up by name under the board's root and dereferences the result at once, so the
    // name must exist. A part without a Selectable, such as Wall, gives null from SelectableOf.
    SceneObject& Part(const char* name) { return board->GetTransform().Find(name)->Owner(); }
    Selectable* SelectableOf(const char* name) { return Part(name).Get<Selectable>(); }

    Vector2 ScreenPointOf(Vector3 world) const {
        return Vector2(camera->WorldToScreenPoint(world));
    }

    /// A tap of the mouse at a world point: down this frame, up the next.
    Finger& Tap(Vector3 world) {
        // The point is computed once and used for both press and release, so the finger does not
        // move during the tap. The returned finger has lifted but is still listed, since the
        // release frame was the last to run.
        const Vector2 point = ScreenPointOf(world);
        Input::Inject(InputEvent::PointerDown(0, point));
        data.GetEngine().Step();
        Finger& finger = *Fingers::Find(0);
        Input::Inject(InputEvent::PointerUp(0, point));
        data.GetEngine().Step();
        return finger;
    }

    DataFixture data;
    SceneObject* board = nullptr;
    Camera* camera = nullptr;
    SelectByFinger* selector = nullptr;
    TouchProbe* probe = nullptr;
};

TEST_F(SelectionTest, ATapSelectsTheClosestSelectableOnTheLayersAndDeselectsTheLast) {
    struct Case {
        const char* what;
        Vector3 tapAt;
        const char* selected;  // nullptr: nothing
    };
    // The selector's mask 257 is 256 + 1, bits 8 and 0. That takes in Back on layer 8 and the
    // parts with no layer given, and leaves out Ghost, whose layer 9 is bit 512. For the second
    // case the ray to (1.2, 0, 3.5) is at x = 0.84 to 0.93 where it passes Front's depth, outside
    // its half width of 0.5, and then meets Back's near face at z = 3.5.
    const Case cases[] = {
        {"the centre: Ghost is on another layer, Front is before Back", {0, 0, 0}, "Front"},
        {"beside Front, Back alone is hit", {1.2f, 0, 3.5f}, "Back"},
        {"the unit's body: the Selectable is on its parent", {-3, 0, 0}, "Unit"},
        {"Front again after another", {0, 0, 0}, "Front"},
        {"a collider with no Selectable", {3, 0, 0}, nullptr},
        {"the unit again", {-3, 0, 0}, "Unit"},
        {"empty sky", {0, 4, 0}, nullptr},
    };
    // The cases share one board and run in order: each tap must also clear what the one before it
    // selected.
    for (const Case& c : cases) {
        Tap(c.tapAt);
        Selectable* expected = c.selected ? SelectableOf(c.selected) : nullptr;
        EXPECT_EQ(selector->CurrentSelection(), expected) << c.what;
        const std::vector<Selectable*> only =
            expected ? std::vector<Selectable*>{expected} : std::vector<Selectable*>{};
        EXPECT_EQ(Selectable::CurrentSelections(), only) << c.what;
        // All four Selectables are checked, so one that stays selected after losing its place is
        // caught.
        for (const char* name : {"Ghost", "Front", "Back", "Unit"}) {
            EXPECT_EQ(SelectableOf(name)->IsSelected(), SelectableOf(name) == expected)
                << c.what << ": " << name;
        }
    }
    // Front is selected by the first and fourth cases and left by the second and fifth, which
    // gives 7, -7, 7, -7. Each selection also calls Ping, hence 2.
    EXPECT_EQ(probe->hits, (std::vector<int>{7, -7, 7, -7})) << "Front's data-bound listeners";
    EXPECT_EQ(probe->pings, 2) << "a method taking nothing binds too";
}

TEST_F(SelectionTest, SelectionRecordsThePressThatMadeIt) {
    Finger& finger = Tap({0, 0, 0});
    Selectable& front = *SelectableOf("Front");
    // The selection remembers the press that made it, even though Tap has already lifted the
    // finger. GetSelectingFingers lists fingers that are still down, so it comes back empty.
    EXPECT_TRUE(front.IsSelectedBy(finger));
    std::vector<Finger*> holding;
    front.GetSelectingFingers(holding);
    EXPECT_TRUE(holding.empty()) << "the finger lifted; the selection stays";
    EXPECT_TRUE(front.IsSelected());

    // No release follows here: the selection must already change in the frame the finger goes
    // down.
    Input::Inject(InputEvent::PointerDown(0, ScreenPointOf({0, 4, 0})));
    data.GetEngine().Step();
    EXPECT_FALSE(front.IsSelected());
    EXPECT_FALSE(front.IsSelectedBy(finger)) << "a later press of the same finger";
}

TEST_F(SelectionTest, RuntimeListenersHearSelectionAndDeselection) {
    std::vector<std::string> heard;
    for (const char* name : {"Front", "Unit"}) {
        SelectableOf(name)->onSelected.AddListener(
            [&heard](Selectable& s) { heard.push_back("+" + s.Owner().Name()); });
        SelectableOf(name)->onDeselected.AddListener(
            [&heard](Selectable& s) { heard.push_back("-" + s.Owner().Name()); });
    }
    Tap({0, 0, 0});
    Tap({0, 0, 0});  // the same again: no second event
    // Front is told it lost the selection before Unit is told it gained it.
    Tap({-3, 0, 0});
    // Deactivating a selected object deselects it and raises its event, so no inactive object is
    // left among the current selections.
    Part("Unit").SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"+Front", "-Front", "+Unit", "-Unit"}));
    EXPECT_TRUE(Selectable::CurrentSelections().empty());
}

TEST_F(SelectionTest, SelectAtAGivenPointAndWithinTheDistance) {
    // The touch lands on empty sky, so the selector's own reaction picks nothing. The explicit
    // Select calls below then use the given points, not the place where the finger is.
    Input::Inject(InputEvent::TouchDown(5, ScreenPointOf({0, 4, 0})));
    data.GetEngine().Step();
    Finger& touch = *Fingers::Find(1);
    EXPECT_EQ(selector->CurrentSelection(), nullptr);
    selector->Select(touch, ScreenPointOf({-3, 0, 0}));
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Unit"));
    EXPECT_TRUE(SelectableOf("Unit")->IsSelectedBy(touch));

    // The camera is at z = -10 and Front's near face at z = -0.5. With nothing in reach, Select
    // clears the selection of Unit instead of leaving it.
    selector->maxDistance = 5;  // Front's face is 9.5 away
    selector->Select(touch, ScreenPointOf({0, 0, 0}));
    EXPECT_EQ(selector->CurrentSelection(), nullptr);
}

TEST_F(SelectionTest, WithSelectOnDownOffAFingerSelectsWhereItsHandlerSays) {
    // A pointer that trails the finger: still over the unit when the finger lands on Front.
    selector->selectOnDown = false;
    const Vector2 trailing = ScreenPointOf({-3, 0, 0});
    FingerSubscription down = Fingers::SubscribeDown(
        [this, trailing](Finger& finger) { selector->Select(finger, trailing); });
    // The finger lands on Front, but the handler passes the trailing point over Unit. Zero pings
    // prove Front was not selected even for a moment.
    Finger& finger = Tap({0, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Unit"));
    EXPECT_TRUE(SelectableOf("Unit")->IsSelectedBy(finger));
    EXPECT_FALSE(SelectableOf("Front")->IsSelected()) << "never selected at the raw finger";
    EXPECT_EQ(probe->pings, 0);

    down.Reset();
    Tap({0, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Unit"))
        << "a finger alone selects nothing";
    selector->selectOnDown = true;
    Tap({0, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Front"));
}

TEST_F(SelectionTest, FingersThatStartOverTheUiSelectNothing) {
    // This test claims every point of the screen, so the finger starts over the UI although Front
    // lies under it.
    Fingers::SetOverUiTest([](Vector2) { return true; });
    Tap({0, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), nullptr);
}

TEST_F(SelectionTest, WithoutItsOwnCameraItUsesTheMainOneAndWarnsWithNone) {
    selector->camera = nullptr;
    Tap({0, 0, 0});
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Front"));

    camera->isMain = false;
    // The capture starts after the first tap, so the single warning comes from the tap made
    // without any camera.
    LogCapture log;
    Tap({-3, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Warning, "no camera"), 1u);
    EXPECT_EQ(selector->CurrentSelection(), SelectableOf("Front")) << "left as it was";
}

}  // namespace
}  // namespace engine::fixtures
