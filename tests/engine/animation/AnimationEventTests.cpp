/*
 * Checks when animation events call methods on a component and how often: over loops, in long
 * frames, through fades and state changes, and with the component absent. The tests spawn a
 * soldier, drive its animator by parameter, trigger or direct play, and step a fixed number of
 * frames. Most then compare what the relay component has recorded; its lists are not cleared
 * between steps, so later checks include earlier calls.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/animation/AnimatorFixture.h"

namespace engine::fixtures {
namespace {

using AnimationEventTest = AnimatorFixture;

struct FrameRate {
    float framesPerSecond;
    int frames;  // 2.8 s or a little more, clear of every event time
};

// GoogleTest finds this through the namespace of the type and uses it to show the parameter in its
// messages.
void PrintTo(const FrameRate& rate, std::ostream* out) {
    *out << rate.framesPerSecond << " fps";
}

class LoopingEventTest : public AnimatorFixture, public ::testing::WithParamInterface<FrameRate> {};

// Eat loops once a second with a bite of 1 at 0 s and of 2 at 0.5 s.
TEST_P(LoopingEventTest, EachEventFiresOncePerLoop) {
    const FrameRate rate = GetParam();
    Animator& soldier = SpawnSoldier();
    AnimRelay& relay = *soldier.Get<AnimRelay>();
    soldier.SetFloat("Hunger", 1);
    // One frame is enough to enter Eat, and the bite at 0 s has to come within it.
    StepAt(rate.framesPerSecond, 1);
    ASSERT_TRUE(soldier.IsInState("Eat"));
    EXPECT_EQ(relay.bites, std::vector<int>{1}) << "an event at 0 fires on entering the state";

    StepAt(rate.framesPerSecond, rate.frames);
    // The leading 1 is the bite on entry. The further 2.8 s add those at 0.5, 1, 1.5, 2 and 2.5 s
    // and stop short of the one at 3 s.
    EXPECT_EQ(relay.bites, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LoopingEventTest,
                         ::testing::Values(FrameRate{60, 168}, FrameRate{10, 28}, FrameRate{7, 20}),
                         [](const ::testing::TestParamInfo<FrameRate>& info) {
                             // Test names may not hold a dot, so the rate is cut to a whole
                             // number: 60 gives "60fps".
                             return std::to_string(static_cast<int>(info.param.framesPerSecond)) +
                                    "fps";
                         });

TEST_F(AnimationEventTest, EventsSteppedOverInOneFrameFireInTimeOrder) {
    Animator& soldier = SpawnSoldier();
    AnimRelay& relay = *soldier.Get<AnimRelay>();
    soldier.Play("Nibble");  // 0.25 s loop: a at 0.05, b at 0.1, c at 0.2
    StepAt(10, 10);          // 1 s in frames of 0.1 s: four loops
    std::string heard;
    for (const std::string& line : relay.lines)
        heard += line;
    // The third frame crosses the end of the loop at 0.25 s, so the order has to hold across the
    // wrap too.
    EXPECT_EQ(heard, "abcabcabcabc");
}

TEST_F(AnimationEventTest, ArgumentsReachTheMethodsOncePerPlay) {
    Animator& soldier = SpawnSoldier();
    AnimRelay& relay = *soldier.Get<AnimRelay>();
    soldier.SetTrigger("Attack");
    // 45 frames are 0.75 s, long enough for the attack to end, so the second trigger begins a new
    // play from Idle.
    Step(45);
    EXPECT_EQ(relay.calls, (std::vector<std::string>{"Say", "Weigh", "Feel", "Blow"}));
    EXPECT_EQ(relay.lines, std::vector<std::string>{"strike!"});
    EXPECT_EQ(relay.weights, std::vector<float>{2.5f});
    EXPECT_EQ(relay.moods, std::vector<Mood>{Mood::Angry});
    EXPECT_TRUE(soldier.IsInState("Idle"));

    soldier.SetTrigger("Attack");
    Step(45);
    EXPECT_EQ(std::count(relay.calls.begin(), relay.calls.end(), "Blow"), 2);
}

TEST_F(AnimationEventTest, AttackFadedOutByAHitLandsNoBlow) {
    // Written before the spawn, so that the soldier is set up with this controller.
    data.Write("controllers/Soldier.json", R"({"class": "AnimatorController",
      "parameters": [{"name": "Hit", "type": "Trigger"}],
      "states": [{"name": "Attack", "clip": "clips/Attack"}, {"name": "Hit", "clip": "clips/Hit"}],
      "transitions": [{"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit"}],
                       "duration": 0.4}]})");
    Animator& soldier = SpawnSoldier();
    AnimRelay& relay = *soldier.Get<AnimRelay>();
    Step(15);  // 0.25 s: past the shout and the weighing, before the blow at 0.3 s
    soldier.SetTrigger("Hit");
    // The blow's time comes 0.05 s into the 0.4 s fade, while Attack is still fading out. These
    // 0.5 s outlast the fade, so a late blow would show as well.
    Step(30);
    EXPECT_EQ(relay.calls, (std::vector<std::string>{"Say", "Weigh", "Feel"}));
}

TEST_F(AnimationEventTest, EventThatChangesTheStateEndsThatFramesEvents) {
    Animator& soldier = SpawnSoldier();
    AnimRelay& relay = *soldier.Get<AnimRelay>();
    soldier.Play("Startle");  // Flinch at 0.1 s plays Hit; the blow at 0.2 s never comes
    StepAt(4, 1);             // one 0.25 s frame steps over both
    EXPECT_EQ(relay.calls, std::vector<std::string>{"Flinch"});
    EXPECT_TRUE(soldier.IsInState("Hit"));
    // Half a second more shows that the blow was dropped and not merely put off.
    Step(30);
    EXPECT_EQ(relay.calls, std::vector<std::string>{"Flinch"});
}

TEST_F(AnimationEventTest, EventWithoutItsComponentWarnsOnce) {
    Animator& dummy = SpawnSoldier("templates/Dummy");
    LogCapture log;
    dummy.SetFloat("Hunger", 1);
    // 2.5 s of a one-second loop with two bites bring several events without a receiver, yet a
    // single warning is expected.
    Step(150);
    EXPECT_TRUE(dummy.IsInState("Eat"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Together with the total above, this shows that the one warning is the one about the absent
    // method.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AnimTestRelay.Feed"), 1u);
    EXPECT_TRUE(log.Contains("Dummy"));
}

}  // namespace
}  // namespace engine::fixtures
