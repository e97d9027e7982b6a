/*
 * Checks a component that hides the direct children of its object on creation and shows them in
 * each frame in which its key is down. The fixture writes three templates and spawns the overlay
 * before each test. Key events are injected and followed by one engine frame, after which the
 * tests read the children's active flags.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/debug/ActivateOnKeypress.h"
#include "tests/engine/data/DataFixture.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::KeyCode;

// A debug overlay with two panels (one with a label below it), and a bare marker.
const char* kOverlay = R"({
  "name": "Overlay", "components": [{"class": "ActivateOnKeypress"}],
  "children": [{"name": "Stats", "children": [{"name": "Label"}]}, {"name": "Log"}]
})";
const char* kBare = R"({"name": "Bare", "components": [{"class": "ActivateOnKeypress"}]})";
const char* kOnReturn = R"({
  "name": "OnReturn", "components": [{"class": "ActivateOnKeypress", "ActivationKey": "Return"}],
  "children": [{"name": "Panel"}]
})";

class ActivateOnKeypressTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.WriteAll({{"templates/Overlay.json", kOverlay},
                       {"templates/Bare.json", kBare},
                       {"templates/OnReturn.json", kOnReturn}});
        overlay = &engine::Spawn(data.Assets().LoadTemplate("templates/Overlay"));
    }
    // The key stays down after this returns, so later frames count as held until Release is
    // called.
    void Press(KeyCode key) {
        Input::Inject(InputEvent::KeyDown(key));
        data.GetEngine().Step();
    }
    void Release(KeyCode key) {
        Input::Inject(InputEvent::KeyUp(key));
        data.GetEngine().Step();
    }
    // The index follows the order of "children" in the template, so reordering kOverlay changes
    // what these two return.
    engine::SceneObject& Stats() const { return overlay->Child(0); }
    engine::SceneObject& Log() const { return overlay->Child(1); }

    engine::fixtures::DataFixture data;
    engine::SceneObject* overlay = nullptr;
};

TEST_F(ActivateOnKeypressTest, HidesTheDirectChildrenUntilTheKeyThenForGood) {
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_FALSE(Stats().ActiveSelf());
    EXPECT_FALSE(Log().ActiveSelf());
    EXPECT_TRUE(Stats().Child(0).ActiveSelf()) << "deeper objects follow their parent";
    // The label's own flag was never touched; it is hidden through Stats alone, so showing Stats
    // is enough to bring it back.
    EXPECT_FALSE(Stats().Child(0).ActiveInHierarchy());

    data.GetEngine().StepFrames(5);
    EXPECT_FALSE(Stats().ActiveSelf());
    Press(KeyCode::A);
    EXPECT_FALSE(Stats().ActiveSelf()) << "another key";

    Press(KeyCode::Space);
    EXPECT_TRUE(Stats().ActiveSelf());
    EXPECT_TRUE(Log().ActiveSelf());
    EXPECT_TRUE(Stats().Child(0).ActiveInHierarchy());

    Release(KeyCode::Space);
    data.GetEngine().StepFrames(5);
    EXPECT_TRUE(Stats().ActiveSelf()) << "releasing changes nothing";
    EXPECT_TRUE(Log().ActiveSelf());
}

TEST_F(ActivateOnKeypressTest, AHeldKeyShowsTheChildrenAgainEveryFrame) {
    Press(KeyCode::Space);
    Log().SetActive(false);
    // No new key event comes before this frame, so Log can return only if the component tests for
    // a held key and not for a fresh press.
    data.GetEngine().Step();
    EXPECT_TRUE(Log().ActiveSelf()) << "held, not newly pressed, in this frame";
    Release(KeyCode::Space);
    Log().SetActive(false);
    data.GetEngine().StepFrames(3);
    EXPECT_FALSE(Log().ActiveSelf()) << "once released nothing touches the children";
}

TEST_F(ActivateOnKeypressTest, HidesOnlyOnceWhenCreated) {
    Stats().SetActive(true);
    // Switching the overlay off and on must not repeat the hiding. If it ran on each activation,
    // Stats would be hidden again here.
    overlay->SetActive(false);
    overlay->SetActive(true);
    data.GetEngine().StepFrames(3);
    EXPECT_TRUE(Stats().ActiveSelf()) << "shown by other code, and not hidden again";
    EXPECT_FALSE(Log().ActiveSelf());
}

TEST_F(ActivateOnKeypressTest, AnObjectWithoutChildrenIsUnaffected) {
    engine::SceneObject& bare = engine::Spawn(data.Assets().LoadTemplate("templates/Bare"));
    EXPECT_TRUE(bare.ActiveSelf());
    Press(KeyCode::Space);
    EXPECT_TRUE(bare.ActiveSelf());
    EXPECT_EQ(bare.ChildCount(), 0u);
}

TEST_F(ActivateOnKeypressTest, TheKeyIsSetInData) {
    engine::SceneObject& onReturn = engine::Spawn(data.Assets().LoadTemplate("templates/OnReturn"));
    EXPECT_EQ(onReturn.Get<ActivateOnKeypress>()->ActivationKey, KeyCode::Return);
    EXPECT_EQ(overlay->Get<ActivateOnKeypress>()->ActivationKey, KeyCode::Space) << "default";
    // Both objects are in the scene and see the same press, so this also shows that each component
    // answers to its own key alone.
    Press(KeyCode::Space);
    EXPECT_FALSE(onReturn.Child(0).ActiveSelf());
    EXPECT_TRUE(Stats().ActiveSelf());
    Press(KeyCode::Return);
    EXPECT_TRUE(onReturn.Child(0).ActiveSelf());
}

}  // namespace
