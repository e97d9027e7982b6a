/*
 * Checks how injected pointer and touch events become the engine's list of fingers, and how
 * listeners and the UI test are told about them. Tests pass events to Step, which queues them in
 * Input and runs one frame, and then read the fingers back by list position or by index. The mouse
 * is index 0 and touches count up from 1. The later tests cover handlers held by a
 * FingerSubscription, which come off when it is reset, replaced or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/touch/FingerSubscription.h"
#include "engine/touch/Fingers.h"

namespace engine {
namespace {

// The test framework builds a new fixture for each test, so each one starts with an engine that
// has run no frames.
class FingerTest : public testing::Test {
protected:
    // Injects the events in list order before the frame runs, so all events of one call land in
    // the same frame. With no events it just lets a frame pass. The age checks count on a default
    // frame of 1/60 s.
    void Step(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& event : events)
            Input::Inject(event);
        engine.Step();
    }

    Engine engine;
};

TEST_F(FingerTest, TheMouseIsFingerZeroFromPressToTheFrameAfterRelease) {
    // The age is in unscaled time: a slowed game reads fingers at the real pace.
    Time::SetTimeScale(0.5f);
    // The press carries its own position, so the finger starts at (100, 200) and not at the (50,
    // 50) the pointer moved to just before.
    Step({InputEvent::PointerMove({50, 50}), InputEvent::PointerDown(0, {100, 200})});
    ASSERT_EQ(Fingers::All().size(), 1u);
    Finger& finger = *Fingers::All()[0];
    EXPECT_EQ(finger.index, 0);
    EXPECT_TRUE(finger.IsMouse());
    EXPECT_TRUE(finger.down);
    EXPECT_TRUE(finger.IsActive());
    EXPECT_EQ(finger.startScreenPosition, Vector2(100, 200));
    EXPECT_FLOAT_EQ(finger.age, 0);

    Step({InputEvent::PointerMove({130, 240})});
    EXPECT_FALSE(finger.down);
    EXPECT_EQ(finger.screenPosition, Vector2(130, 240));
    // The delta covers one frame: (130, 240) less (100, 200) is (30, 40). The next frame has no
    // move, so it falls back to zero while the start position stays.
    EXPECT_EQ(finger.ScreenDelta(), Vector2(30, 40));
    EXPECT_EQ(finger.startScreenPosition, Vector2(100, 200));
    Step();
    // Two frames have passed since the press frame, which had age 0. Scaled time at half speed
    // would give 1/60 s here.
    EXPECT_NEAR(finger.age, 2.0f / 60.0f, 1e-6f);
    EXPECT_EQ(finger.ScreenDelta(), Vector2(0, 0));

    Step({InputEvent::PointerUp(0, {140, 250})});
    // A lifted finger stays listed for one frame with up set, so code that polls once a frame
    // still sees the release and its last position. It no longer counts as active.
    ASSERT_EQ(Fingers::Find(0), &finger) << "kept for the frame it lifted in";
    EXPECT_TRUE(finger.up);
    EXPECT_FALSE(finger.IsActive());
    EXPECT_EQ(finger.screenPosition, Vector2(140, 250));
    Step();
    EXPECT_TRUE(Fingers::All().empty());
}

TEST_F(FingerTest, OtherMouseButtonsMakeNoFinger) {
    Step({InputEvent::PointerDown(1, {10, 10}), InputEvent::PointerDown(2, {10, 10})});
    EXPECT_TRUE(Fingers::All().empty());
}

TEST_F(FingerTest, TouchesTakeTheLowestFreeIndexFromOneBesideTheMouse) {
    // The mouse is pressed last yet comes first in All(), which follows the index and not the
    // order of arrival. The touch ids have no part in the index: 1001 landed first and gets 1,
    // 1002 gets 2.
    Step({InputEvent::TouchDown(1001, {10, 10}), InputEvent::TouchDown(1002, {20, 20}),
          InputEvent::PointerDown(0, {5, 5})});
    ASSERT_EQ(Fingers::All().size(), 3u);
    EXPECT_EQ(Fingers::All()[0]->index, 0);
    Finger& first = *Fingers::Find(1);
    Finger& second = *Fingers::Find(2);
    EXPECT_EQ(first.startScreenPosition, Vector2(10, 10));
    EXPECT_EQ(second.startScreenPosition, Vector2(20, 20));
    const auto firstPress = first.press;

    // Touch 1001 still holds index 1 in the frame it lifts. Touch 1003 lands a frame later, when 1
    // is the lowest free index again.
    Step({InputEvent::TouchUp(1001, {12, 12}), InputEvent::TouchMove(1002, {25, 20})});
    EXPECT_TRUE(first.up);
    EXPECT_EQ(second.screenPosition, Vector2(25, 20));
    Step({InputEvent::TouchDown(1003, {70, 80})});
    // The same Finger object serves the new touch, so a pointer kept across frames can come to
    // mean another touch. Comparing press values tells the two apart.
    ASSERT_EQ(Fingers::Find(1), &first) << "index 1 is free again";
    EXPECT_TRUE(first.down);
    EXPECT_EQ(first.startScreenPosition, Vector2(70, 80));
    EXPECT_FLOAT_EQ(first.age, 0);
    EXPECT_GT(first.press, firstPress) << "a new press of the same finger";
    EXPECT_NEAR(second.age, 2.0f / 60.0f, 1e-6f);
}

TEST_F(FingerTest, ATouchIsOneFingerAndTheMouseFingerFollowsTheMouseAlone) {
    // The pointer follows the touch and holds button 0 for it; that must not press finger 0.
    Step({InputEvent::TouchDown(3, {300, 400})});
    ASSERT_EQ(Fingers::All().size(), 1u);
    EXPECT_EQ(Fingers::All()[0]->index, 1);

    // The touch moves after the mouse press in the same frame and takes the pointer to (310, 410).
    // The mouse finger must keep (10, 20), from the mouse's own event.
    Step({InputEvent::PointerDown(0, {10, 20}), InputEvent::TouchMove(3, {310, 410})});
    ASSERT_EQ(Fingers::All().size(), 2u);
    Finger& mouse = *Fingers::Find(0);
    EXPECT_EQ(mouse.screenPosition, Vector2(10, 20));
    Step({InputEvent::TouchMove(3, {320, 420})});
    EXPECT_EQ(mouse.screenPosition, Vector2(10, 20)) << "the pointer is at the touch";
    EXPECT_EQ(Fingers::Find(1)->screenPosition, Vector2(320, 420));

    Step({InputEvent::PointerUp(0, {12, 22})});
    EXPECT_TRUE(mouse.up) << "the touch still holds button 0, the mouse does not";
    Step({InputEvent::TouchUp(3, {320, 420})});
    EXPECT_TRUE(Fingers::Find(1)->up);
    EXPECT_EQ(Fingers::Find(0), nullptr);
}

TEST_F(FingerTest, ManyTouchesAtOnceEachGetAFinger) {
    // Ids 0 to 13 get indices 1 to 14, because 0 is left for the mouse even when it is not
    // pressed. Finger 14 is therefore touch 13, with x = 13.
    for (int i = 0; i < 14; ++i)
        Input::Inject(InputEvent::TouchDown(i, {float(i), 0}));
    Step();
    ASSERT_EQ(Fingers::All().size(), 14u);
    EXPECT_EQ(Fingers::All().back()->index, 14);
    EXPECT_EQ(Fingers::Find(14)->screenPosition, Vector2(13, 0));
}

TEST_F(FingerTest, DownAndUpEventsComeOncePerFingerAfterAllAreUpdated) {
    std::vector<int> downs, ups;
    std::size_t seenWhenFirstDown = 0;
    // The first call notes the length of the list. A length of 2 means both fingers were in place
    // before any listener ran, so a listener may look at the other fingers.
    Fingers::OnFingerDown().AddListener([&](Finger& finger) {
        if (downs.empty()) seenWhenFirstDown = Fingers::All().size();
        downs.push_back(finger.index);
    });
    Fingers::OnFingerUp().AddListener([&](Finger& finger) { ups.push_back(finger.index); });

    // The touch is injected first, but listeners are called in index order: the mouse as 0, then
    // the touch as 1.
    Step({InputEvent::TouchDown(7, {1, 1}), InputEvent::PointerDown(0, {2, 2})});
    EXPECT_EQ(downs, (std::vector<int>{0, 1}));
    EXPECT_EQ(seenWhenFirstDown, 2u);
    Step({InputEvent::TouchMove(7, {3, 3})});
    EXPECT_EQ(downs.size(), 2u);
    // Touch 7 keeps index 1 through its lifting frame, so touch 8 gets 2. Touch 8 is already up
    // again when the frame is processed, and must still raise both events.
    Step({InputEvent::TouchUp(7, {3, 3}), InputEvent::PointerUp(0, {2, 2}),
          InputEvent::TouchDown(8, {4, 4}), InputEvent::TouchUp(8, {4, 4})});
    EXPECT_EQ(ups, (std::vector<int>{0, 1, 2})) << "a tap inside one frame goes down and up";
    EXPECT_EQ(downs, (std::vector<int>{0, 1, 2}));
}

TEST_F(FingerTest, TheUiIsAskedOnceAsEachFingerGoesDown) {
    std::vector<Vector2> asked;
    Fingers::SetOverUiTest([&](Vector2 point) {
        asked.push_back(point);
        return point.y > 900;  // a button bar along the top
    });
    Step({InputEvent::PointerDown(0, {270, 930}), InputEvent::TouchDown(3, {270, 100})});
    EXPECT_EQ(asked, (std::vector<Vector2>{{270, 930}, {270, 100}}));
    EXPECT_TRUE(Fingers::Find(0)->startedOverUi);
    EXPECT_FALSE(Fingers::Find(1)->startedOverUi);

    // The fingers swap sides of the y = 900 border. The UI is not asked again and the flags stay,
    // so a drag keeps the owner it had at the press.
    Step({InputEvent::PointerMove({270, 100}), InputEvent::TouchMove(3, {270, 950})});
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(Fingers::Find(0)->startedOverUi) << "where it went down counts";
    EXPECT_FALSE(Fingers::Find(1)->startedOverUi);
}

/// Hears fingers going down while it is enabled, as a game component does.
class DownCounter : public Component {
public:
    std::vector<int> heard;

    void OnEnable() override {
        // The handler captures this, so it must not outlive the component. Keeping the
        // subscription in a member ties the two lifetimes together.
        fingerDown_ = Fingers::SubscribeDown([this](Finger& f) { heard.push_back(f.index); });
    }
    void OnDisable() override { fingerDown_.Reset(); }

private:
    FingerSubscription fingerDown_;
};

TEST_F(FingerTest, AComponentHearsFingersWhileItIsEnabled) {
    SceneObject& object = SceneObject::Create("Input");
    DownCounter& counter = object.Add<DownCounter>();
    Step({InputEvent::TouchDown(1, {1, 1})});
    object.SetActive(false);
    // This touch becomes finger 2 while the object is inactive and goes unheard. Activating the
    // object runs OnEnable again, which subscribes anew in time for the mouse.
    Step({InputEvent::TouchDown(2, {2, 2})});
    object.SetActive(true);
    Step({InputEvent::PointerDown(0, {3, 3})});
    EXPECT_EQ(counter.heard, (std::vector<int>{1, 0}));

    DestroyImmediate(object);
    Step({InputEvent::TouchDown(3, {4, 4})});
    EXPECT_EQ(Fingers::OnFingerDown().ListenerCount(), 0u) << "taken off with the component";
}

TEST_F(FingerTest, ASubscriptionEndsWhenResetReplacedOrDestroyed) {
    std::vector<std::string> heard;
    // Makes a handler that notes its tag and the finger's index, such as a1. It refers to heard,
    // which is declared before the subscriptions and so is destroyed after them.
    auto hear = [&heard](const char* who) {
        return [&heard, who](Finger& f) { heard.push_back(who + std::to_string(f.index)); };
    };
    FingerSubscription up = Fingers::SubscribeUp(hear("up"));
    FingerSubscription down = Fingers::SubscribeDown(hear("a"));
    EXPECT_TRUE(down.IsSubscribed());
    Step({InputEvent::TouchDown(1, {1, 1})});

    down = Fingers::SubscribeDown(hear("b"));  // the first handler goes
    FingerSubscription moved = std::move(down);
    EXPECT_FALSE(down.IsSubscribed());
    down.Reset();  // nothing to take off: the moved one keeps hearing
    // Finger 2 goes down and finger 1 lifts in one frame. The expected b2 before up1 shows that
    // down events go out before up events.
    Step({InputEvent::TouchDown(2, {2, 2}), InputEvent::TouchUp(1, {1, 1})});
    { FingerSubscription scoped = Fingers::SubscribeDown(hear("c")); }
    moved.Reset();
    EXPECT_FALSE(moved.IsSubscribed());
    // The new touch takes index 1 again, but c has left its scope and b was reset, so no down
    // handler notes it.
    Step({InputEvent::TouchDown(3, {3, 3})});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b2", "up1"}));
    EXPECT_EQ(Fingers::OnFingerDown().ListenerCount(), 0u);

    EXPECT_FALSE(FingerSubscription(Fingers::OnFingerDown(), nullptr).IsSubscribed());
}

TEST(FingerSubscriptionTest, OneThatOutlivesItsEngineEndsQuietly) {
    FingerSubscription outlives;
    {
        Engine engine;
        outlives = Fingers::SubscribeDown([](Finger&) {});
        ASSERT_TRUE(outlives.IsSubscribed());
    }
    // The engine that held the listener is gone. The subscription has to notice this, since Reset
    // and later its destructor still run on it.
    EXPECT_FALSE(outlives.IsSubscribed());
    outlives.Reset();
}

}  // namespace
}  // namespace engine
