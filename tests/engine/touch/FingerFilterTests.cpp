/*
 * Checks which fingers a FingerFilter lets through, with touches and mouse buttons injected into a
 * running engine. The fixture spawns a small arena from a JSON template, and the tests then inject
 * events, step the engine so that they take effect, and compare the indices of the passing
 * fingers. Selection comes from the arena's own SelectByFinger and Selectable components, so those
 * cases cover the filter and the selection together. Other cases read the filter's settings from
 * data, including a mode name that does not exist.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/touch/FingerFilter.h"
#include "engine/touch/Fingers.h"
#include "engine/touch/SelectByFinger.h"
#include "engine/touch/Selectable.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

/// A gesture that reads its fingers through a filter set in data.
class TestGesture : public Component {
public:
    FingerFilter use;
    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        // The name given here is the key under which the template's JSON holds the filter's
        // settings.
        v.Field("use", use);
    }
};

// Lets templates create the component by this class name; kArena does so twice.
RB_REGISTER_COMPONENT(TestGesture, "TestGesture");

// A selectable unit in front of the camera, its gesture on a child; a second gesture that
// needs two fingers and takes the UI's as well.
const char* kArena = R"({
  "name": "Arena",
  "children": [
    {"name": "Camera", "transform": {"position": [0, 0, -10]},
     "components": [{"class": "Camera"}, {"class": "SelectByFinger"}]},
    {"name": "Unit", "components": [{"class": "BoxCollider"}, {"class": "Selectable"}],
     "children": [{"name": "Handle", "components": [{"class": "TestGesture"}]}]},
    {"name": "Pinch", "components": [{"class": "TestGesture",
      "use": {"ignoreStartedOverGui": false, "requiredFingerCount": 2}}]}
  ]
})";

class FingerFilterTest : public ::testing::Test {
protected:
    // The order matters: the template must be written before it is loaded, and the arena spawned
    // before its parts are looked up. The closing step gives the new objects a frame before a test
    // injects input.
    FingerFilterTest() {
        data.Write("templates/Arena.json", kArena);
        arena = &Spawn(data.Assets().LoadTemplate("templates/Arena"));
        camera = Part("Camera").Get<Camera>();
        unit = Part("Unit").Get<Selectable>();
        handle = &Part("Unit/Handle");
        // The bottom tenth of the screen is the UI.
        Fingers::SetOverUiTest([](Vector2 point) { return point.y < 96; });
        Step();
    }

    // The path is relative to the arena's root and must exist, as the result of Find is used
    // without a check.
    SceneObject& Part(const char* path) { return arena->GetTransform().Find(path)->Owner(); }
    void Step() { data.GetEngine().Step(); }
    // Keeps the filter's order, so the comparisons in the tests check the order as well as the
    // set.
    std::vector<int> Passing(const FingerFilter& filter) {
        std::vector<Finger*> fingers;
        filter.GetFingers(fingers);
        std::vector<int> indices;
        for (Finger* finger : fingers)
            indices.push_back(finger->index);
        return indices;
    }
    // The unit has no transform of its own in the template and sits at the origin, so a press at
    // this screen point lands on its collider.
    Vector2 OnUnit() const { return Vector2(camera->WorldToScreenPoint({0, 0, 0})); }

    // Declared first, so it is built before the members that point into its scene and destroyed
    // after them.
    DataFixture data;
    SceneObject* arena = nullptr;
    Camera* camera = nullptr;
    Selectable* unit = nullptr;
    SceneObject* handle = nullptr;
};

TEST_F(FingerFilterTest, DataSetsTheRecordAndTheDefaultsLeaveOutTheUisFingers) {
    const FingerFilter& pinch = Part("Pinch").Get<TestGesture>()->use;
    EXPECT_FALSE(pinch.ignoreStartedOverGui);
    EXPECT_EQ(pinch.requiredFingerCount, 2);
    FingerFilter plain;
    Input::Inject(InputEvent::TouchDown(1, {100, 50}));  // over the UI
    Input::Inject(InputEvent::TouchDown(2, {100, 500}));
    Step();
    EXPECT_EQ(Passing(plain), (std::vector<int>{2}));
    EXPECT_EQ(Passing(pinch), (std::vector<int>{1, 2}));

    Input::Inject(InputEvent::TouchDown(3, {300, 500}));
    Step();
    EXPECT_TRUE(Passing(pinch).empty()) << "three is not two";
    Input::Inject(InputEvent::TouchUp(3, {300, 500}));
    // Finger 2 is the one left down. That is enough for the plain filter, but one short of the two
    // that the pinch needs.
    Input::Inject(InputEvent::TouchUp(1, {100, 50}));
    Step();
    EXPECT_TRUE(Passing(pinch).empty()) << "lifted fingers do not count";
    EXPECT_EQ(Passing(plain), (std::vector<int>{2}));
}

TEST_F(FingerFilterTest, ARequiredSelectablePassesOnlyThePressesThatSelectedIt) {
    FingerFilter filter;
    filter.RequireSelectable(*handle);
    ASSERT_EQ(filter.requiredSelectable.Get(), unit) << "found on the parent";

    Input::Inject(InputEvent::TouchDown(1, OnUnit()));
    Step();
    ASSERT_TRUE(unit->IsSelected());
    Input::Inject(InputEvent::TouchDown(2, {50, 800}));  // elsewhere: deselects the unit
    Step();
    EXPECT_TRUE(Passing(filter).empty());

    Input::Inject(InputEvent::TouchDown(3, OnUnit()));
    Step();
    // Finger 1 is still down and selected the unit earlier, but that selection ended with finger
    // 2's press. Just the press behind the present selection passes.
    EXPECT_EQ(Passing(filter), (std::vector<int>{3}));
    Input::Inject(InputEvent::TouchUp(3, OnUnit()));
    Step();
    Input::Inject(InputEvent::TouchDown(4, {50, 800}));
    Step();
    EXPECT_FALSE(unit->IsSelected());
    unit->Select();
    EXPECT_TRUE(Passing(filter).empty()) << "selected again, but by no finger";

    // A destroyed requirement must not be taken for one that was never set, which would let every
    // finger through.
    DestroyImmediate(unit->Owner());
    EXPECT_TRUE(Passing(filter).empty()) << "a destroyed requirement lets nothing through";
}

TEST_F(FingerFilterTest, RequireSelectableKeepsOneAlreadySet) {
    SceneObject& other = SceneObject::Create("Other");
    Selectable& otherSelectable = other.Add<Selectable>();
    FingerFilter filter;
    filter.requiredSelectable = &otherSelectable;
    filter.RequireSelectable(*handle);
    EXPECT_EQ(filter.requiredSelectable.Get(), &otherSelectable);

    FingerFilter none;
    // Neither Pinch nor its parent has a Selectable, so the search finds nothing and the
    // requirement stays null.
    none.RequireSelectable(Part("Pinch"));
    EXPECT_EQ(none.requiredSelectable.Get(), nullptr);
}

TEST_F(FingerFilterTest, RequiredMouseButtonsGateAndManualModeTakesOnlyAddedFingers) {
    FingerFilter rightDrag;
    // Works as a bit mask: button 0 is 1 and button 1 is 2. Holding button 0 alone therefore does
    // not satisfy it.
    rightDrag.requiredMouseButtons = 2;
    Input::Inject(InputEvent::PointerDown(0, {200, 500}));
    Input::Inject(InputEvent::TouchDown(9, {300, 500}));
    Step();
    EXPECT_TRUE(Passing(rightDrag).empty());
    Input::Inject(InputEvent::PointerDown(1, {200, 500}));
    Step();
    // The mask gates the whole result, so the touch passes along with the mouse. Touch 9 appears
    // as finger 1: an index is not the touch's id.
    EXPECT_EQ(Passing(rightDrag), (std::vector<int>{0, 1}));
    FingerFilter leftDrag;
    leftDrag.requiredMouseButtons = 1;
    Input::Inject(InputEvent::PointerUp(0, {200, 500}));
    Step();
    EXPECT_TRUE(Passing(leftDrag).empty())
        << "the touch holds the pointer's button, not the mouse's";

    FingerFilter manual;
    manual.filter = FingerFilterMode::ManuallyAddedFingers;
    EXPECT_TRUE(Passing(manual).empty());
    manual.AddFinger(*Fingers::Find(1));
    EXPECT_EQ(Passing(manual), (std::vector<int>{1}));
    Input::Inject(InputEvent::TouchUp(9, {300, 500}));
    Step();
    Input::Inject(InputEvent::TouchDown(10, {300, 500}));
    Step();
    // A new touch in the same place must not take over the entry, whatever index it gets: what was
    // added is one press, not a finger number.
    EXPECT_TRUE(Passing(manual).empty()) << "the added press is over";
}

TEST_F(FingerFilterTest, AnUnknownModeInDataIsAClearError) {
    data.Write("templates/Bad.json",
               R"({"components": [{"class": "TestGesture", "use": {"filter": "SomeFingers"}}]})");
    // Must be in place before the template is read, since the error goes to the log and the caller
    // just gets null. The logged path leads to the bad value, with 0 as the component's position
    // in its array.
    LogCapture log;
    EXPECT_EQ(data.Assets().FindTemplate("templates/Bad"), nullptr);
    EXPECT_TRUE(
        log.Contains("/components/0/use/filter: expected one of AllFingers, "
                     "ManuallyAddedFingers"))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

}  // namespace
}  // namespace engine::fixtures
