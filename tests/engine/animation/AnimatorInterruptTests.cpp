#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "tests/engine/animation/AnimatorFixture.h"

namespace engine::fixtures {
namespace {

// Walk fades into Wave over 0.5 s (interruptible or not, as the test writes it); Wave fades on
// into Idle over 0.5 s on "Walk", a fade nothing interrupts; Hit is reached from any state.
std::string Controller(bool interruptible) {
    return R"({
  "class": "AnimatorController",
  "parameters": [{"name": "Walk", "type": "Trigger"}, {"name": "Wave", "type": "Trigger"},
                 {"name": "Hit", "type": "Trigger"}],
  "states": [{"name": "Walk", "clip": "clips/Walk", "loop": true},
             {"name": "Wave", "clip": "clips/Wave", "loop": true},
             {"name": "Idle", "clip": "clips/Idle", "loop": true},
             {"name": "Hit", "clip": "clips/Hit"}],
  "transitions": [
    {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
    {"from": "Walk", "to": "Wave", "conditions": [{"parameter": "Wave"}], "duration": 0.5,
     "interruptible": )" +
           std::string(interruptible ? "true" : "false") + R"(},
    {"from": "Wave", "to": "Idle", "conditions": [{"parameter": "Walk"}], "duration": 0.5},
    {"from": "Hit", "to": "Walk", "hasExitTime": true}
  ]
})";
}

class AnimatorInterruptTest : public AnimatorFixture {
protected:
    /// A soldier a quarter second into walking, a frame into its fade to Wave.
    Animator& SoldierFadingToWave(bool interruptible) {
        data.Write("controllers/Soldier.json", Controller(interruptible));
        Animator& soldier = SpawnSoldier();
        Step(15);
        soldier.SetTrigger("Wave");
        Step();
        EXPECT_TRUE(soldier.IsInState("Wave"));
        EXPECT_TRUE(soldier.IsInTransition());
        return soldier;
    }
};

struct Interruption {
    const char* trigger;
    const char* state;  // where it leads
    bool interruptible;
};

void PrintTo(const Interruption& c, std::ostream* out) {
    *out << c.trigger << (c.interruptible ? " during an interruptible fade" : " during a fade");
}

class AnimatorInterruptionTest : public AnimatorInterruptTest,
                                 public ::testing::WithParamInterface<Interruption> {};

// "Hit" is an any-state transition, "Walk" one out of the state fading in.
TEST_P(AnimatorInterruptionTest, TriggerSetDuringTheFadeIsTakenAtOnceOnlyWhenInterruptible) {
    const Interruption c = GetParam();
    Animator& soldier = SoldierFadingToWave(c.interruptible);
    Step(6);  // 0.1 s into the fade
    soldier.SetTrigger(c.trigger);
    Step();
    if (c.interruptible) {
        EXPECT_TRUE(soldier.IsInState(c.state));
        EXPECT_FALSE(soldier.GetBool(c.trigger)) << "the trigger is used up";
        return;
    }
    EXPECT_TRUE(soldier.IsInState("Wave"));
    EXPECT_TRUE(soldier.IsInTransition());
    EXPECT_TRUE(soldier.GetBool(c.trigger)) << "it waits for the fade to end";
    Step(30);
    EXPECT_TRUE(soldier.IsInState(c.state));
}

INSTANTIATE_TEST_SUITE_P(Triggers, AnimatorInterruptionTest,
                         ::testing::Values(Interruption{"Hit", "Hit", true},
                                           Interruption{"Walk", "Idle", true},
                                           Interruption{"Hit", "Hit", false},
                                           Interruption{"Walk", "Idle", false}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                             return std::string(info.param.trigger) +
                                    (info.param.interruptible ? "Interrupts" : "Waits");
                         });

// Half way from Walk to Wave the arm is near x = 5 (Wave holds it at 10, Walk at 0); Idle holds
// it at 0. Fading from either state alone would jump it to 0 or 10.
TEST_F(AnimatorInterruptTest, InterruptingFadeStartsFromThePoseOfThatMoment) {
    Animator& soldier = SoldierFadingToWave(true);
    Step(14);
    const float before = Arm(soldier).LocalPosition().x;
    ASSERT_NEAR(before, 10 * 14 / 30.0f, 1e-3f);
    soldier.SetTrigger("Walk");
    Step();
    ASSERT_TRUE(soldier.IsInState("Idle"));
    ASSERT_TRUE(soldier.IsInTransition());
    const float held = Arm(soldier).LocalPosition().x;
    EXPECT_NEAR(held, 10 * 15 / 30.0f, 1e-3f) << "the blend of the frame it was interrupted in";

    Step(15);
    EXPECT_NEAR(Arm(soldier).LocalPosition().x, held / 2, 1e-3f);

    // Wave to Idle is not interruptible: a hit waits until it ends.
    soldier.SetTrigger("Hit");
    Step();
    EXPECT_TRUE(soldier.IsInState("Idle"));
    Step(15);
    EXPECT_TRUE(soldier.IsInState("Hit"));
    EXPECT_NEAR(Arm(soldier).LocalPosition().x, 0.5f, 1e-3f) << "Hit leaves the arm at rest";
}

}  // namespace
}  // namespace engine::fixtures
