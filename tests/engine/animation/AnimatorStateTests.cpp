/*
 * Checks how an animator moves between states: triggers, conditions, any-state transitions, exit
 * times, and warnings for unknown names. The tests share the fixture's controller, change
 * parameters on a spawned soldier and then step, because a parameter takes effect in the next step
 * and not in the setter. Play is used to begin in a state without going through a transition.
 * Frame counts assume 1/60 s per step, often with a frame or more to spare around a boundary.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "tests/engine/animation/AnimatorFixture.h"

namespace engine::fixtures {
namespace {

// These ids are computed at compile time. Tests mix them with plain names on purpose, so that both
// forms of the parameter methods are exercised and must reach the same parameter.
constexpr int AT_Walk = Animator::StringToHash("Walk");
constexpr int AT_Attack = Animator::StringToHash("Attack");
constexpr int AT_Hit = Animator::StringToHash("Hit");
constexpr int AF_Hunger = Animator::StringToHash("Hunger");

// Ids are FNV-1a of the name: saved or sent ids stay valid from one build to the next.
static_assert(Animator::StringToHash("a") == static_cast<int>(0xe40c292cu));
static_assert(Animator::StringToHash("") == static_cast<int>(2166136261u));

using AnimatorStateTest = AnimatorFixture;

TEST_F(AnimatorStateTest, StartsInTheDefaultState) {
    Animator& soldier = SpawnSoldier();
    // No Step has run yet: the default state must be current as soon as the soldier is spawned.
    EXPECT_TRUE(soldier.IsInState("Idle"));
    EXPECT_EQ(soldier.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(soldier.GetFloat("WalkSpeed"), 1) << "parameters start at their defaults";
}

TEST_F(AnimatorStateTest, TriggerMovesToItsStateAndIsUsedUp) {
    Animator& soldier = SpawnSoldier();
    Step();
    soldier.SetTrigger(AT_Walk);
    // A pending trigger reads as true through GetBool, which is how these tests tell a waiting
    // trigger from a used one.
    EXPECT_TRUE(soldier.GetBool(AT_Walk));
    Step();
    EXPECT_TRUE(soldier.IsInState("Walk"));
    EXPECT_FALSE(soldier.GetBool(AT_Walk));

    // Attack may restart itself: were the trigger left set, every frame would restart it.
    soldier.SetTrigger(AT_Attack);
    Step();
    ASSERT_TRUE(soldier.IsInState("Attack"));
    EXPECT_FLOAT_EQ(soldier.GetCurrentNormalizedTime(), 0);
    Step(6);
    // The 6 frames are 0.1 s of a 0.5 s clip, so 0.2. Restarting each frame would have held this
    // at 0.
    EXPECT_NEAR(soldier.GetCurrentNormalizedTime(), (6 / 60.0f) / 0.5f, 1e-4f);
}

TEST_F(AnimatorStateTest, TriggerStaysSetUntilAStateTakesIt) {
    Animator& soldier = SpawnSoldier();
    soldier.SetTrigger(AT_Hit);
    Step();
    ASSERT_TRUE(soldier.IsInState("Hit"));
    soldier.SetTrigger("Walk");  // Hit has no way to Walk
    // At 5 frames, 0.083 s, Hit is well short of its 0.25 s end, so the soldier must still be in
    // it.
    Step(5);
    EXPECT_TRUE(soldier.IsInState("Hit"));
    EXPECT_TRUE(soldier.GetBool("Walk"));
    // Hit needs 15 frames and 19 have passed by now. The spare ones leave room for the move into
    // Idle and then the one into Walk.
    Step(14);  // Hit ends after 0.25 s, into Idle, which takes the waiting trigger
    EXPECT_TRUE(soldier.IsInState("Walk"));
    EXPECT_FALSE(soldier.GetBool("Walk"));
}

TEST_F(AnimatorStateTest, ResetTriggerWithdrawsIt) {
    Animator& soldier = SpawnSoldier();
    soldier.SetTrigger("Walk");
    soldier.ResetTrigger("Walk");
    Step(3);
    EXPECT_TRUE(soldier.IsInState("Idle"));
    soldier.SetTrigger(AT_Walk);
    soldier.ResetTrigger(AT_Walk);
    Step(3);
    EXPECT_TRUE(soldier.IsInState("Idle"));
}

TEST_F(AnimatorStateTest, TriggerSetInATickIsTakenThatFrame) {
    Animator& soldier = SpawnSoldier();
    // The driver goes on the animator's own object, because its Tick looks the Animator up there.
    auto& driver = soldier.Owner().Add<AnimDriver>();
    Step();
    driver.armed = true;
    // One step has to do both: the driver's Tick sets the trigger and the animator then takes it.
    // If animators were updated before Ticks, the soldier would still be in Idle here.
    Step();
    EXPECT_TRUE(soldier.IsInState("Walk"));
}

// A parameter change and the state expected one frame later. Rows that expect Idle are the ones
// whose condition must not hold.
struct ConditionCase {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
};

// Greater is strict: Hunger at exactly 0.5 stays in Idle. That value has an exact float form, so
// the comparison does not depend on rounding.
TEST_F(AnimatorStateTest, BoolFloatAndIntConditions) {
    const ConditionCase cases[] = {
        {"float above threshold", [](Animator& a) { a.SetFloat(AF_Hunger, 0.6f); }, "Eat"},
        {"float at threshold", [](Animator& a) { a.SetFloat("Hunger", 0.5f); }, "Idle"},
        {"bool true", [](Animator& a) { a.SetBool("Guard", true); }, "Block"},
        {"bool false", [](Animator& a) { a.SetBool("Guard", false); }, "Idle"},
        {"int equal", [](Animator& a) { a.SetInteger("Kills", 3); }, "Cheer"},
        {"int other", [](Animator& a) { a.SetInteger("Kills", 2); }, "Idle"},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& soldier = SpawnSoldier();
        c.set(soldier);
        Step();
        EXPECT_EQ(soldier.CurrentStateName(), c.state);
    }
}

// Eat is entered above 0.5 and left below 0.2. Going 0.9, 0.3, 0.1 covers the gap between the two,
// where neither transition holds and the state must stay.
TEST_F(AnimatorStateTest, ConditionsThatStopHoldingLeadBack) {
    Animator& soldier = SpawnSoldier();
    soldier.SetFloat("Hunger", 0.9f);
    Step();
    ASSERT_TRUE(soldier.IsInState("Eat"));
    soldier.SetFloat("Hunger", 0.3f);
    Step(3);
    EXPECT_TRUE(soldier.IsInState("Eat")) << "back to Idle only below 0.2";
    EXPECT_FLOAT_EQ(soldier.GetFloat("Hunger"), 0.3f);
    soldier.SetFloat("Hunger", 0.1f);
    Step();
    EXPECT_TRUE(soldier.IsInState("Idle"));

    soldier.SetBool("Guard", true);
    Step();
    ASSERT_TRUE(soldier.IsInState("Block"));
    soldier.SetBool("Guard", false);
    Step();
    EXPECT_TRUE(soldier.IsInState("Idle"));
    EXPECT_FALSE(soldier.GetBool("Guard"));
}

TEST_F(AnimatorStateTest, AnyStateTransitionsLeaveEveryStateAndComeFirst) {
    struct Start {
        const char* state;
        // Eat would return to Idle with Hunger below 0.2, and Block with Guard false, before the
        // hit is ever tried. The other states need no help for the one frame they are held.
        std::function<void(Animator&)> hold;  // keeps the state from leaving by itself
    };
    const Start starts[] = {
        {"Idle", [](Animator&) {}},
        {"Walk", [](Animator&) {}},
        {"Eat", [](Animator& a) { a.SetFloat("Hunger", 1); }},
        {"Block", [](Animator& a) { a.SetBool("Guard", true); }},
        {"Attack", [](Animator&) {}},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.state);
        Animator& soldier = SpawnSoldier();
        start.hold(soldier);
        soldier.Play(start.state);
        Step();
        ASSERT_TRUE(soldier.IsInState(start.state));
        soldier.SetTrigger(AT_Hit);
        Step();
        EXPECT_TRUE(soldier.IsInState("Hit"));
    }

    // Idle's own way to Walk is checked after the any-state ones: the untaken trigger waits.
    Animator& soldier = SpawnSoldier();
    // Walk is set first, so Hit wins by the order in which transitions are checked and not by the
    // order of the calls.
    soldier.SetTrigger(AT_Walk);
    soldier.SetTrigger(AT_Hit);
    Step();
    EXPECT_TRUE(soldier.IsInState("Hit"));
    EXPECT_TRUE(soldier.GetBool(AT_Walk));
}

TEST_F(AnimatorStateTest, AnyStateTransitionDoesNotRestartItsOwnTargetUnlessAllowed) {
    Animator& soldier = SpawnSoldier();
    soldier.SetTrigger(AT_Hit);
    // One frame enters Hit and three play it, 0.05 s of 0.25 s or 0.2. The next frame should bring
    // about 0.27; a restart would drop it to 0.
    Step(4);
    const float before = soldier.GetCurrentNormalizedTime();
    soldier.SetTrigger(AT_Hit);
    Step();
    EXPECT_TRUE(soldier.IsInState("Hit"));
    EXPECT_GT(soldier.GetCurrentNormalizedTime(), before) << "Hit kept playing";
}

TEST_F(AnimatorStateTest, ExitTimeEndsAStateThatDoesNotLoop) {
    Animator& soldier = SpawnSoldier();
    soldier.SetTrigger(AT_Attack);
    Step();
    // The step before entered Attack at time 0, so these frames alone count. The two further down
    // bring it to 31 / 60 s, past the end.
    Step(29);  // 0.483 s of a 0.5 s clip
    EXPECT_TRUE(soldier.IsInState("Attack"));
    EXPECT_LT(soldier.GetCurrentNormalizedTime(), 1);
    Step(2);
    EXPECT_TRUE(soldier.IsInState("Idle"));
}

// Exit time 0.5 in a looping state means half way through a pass, and time counts on across
// passes. Tired is true from the start in both halves, so the exit time alone delays the move.
TEST_F(AnimatorStateTest, ExitTimeOfALoopWaitsForTheNextPassOfIt) {
    Animator& early = SpawnSoldier();
    early.Play("Walk");
    early.SetBool("Tired", true);
    Step(29);
    EXPECT_TRUE(early.IsInState("Walk"));
    Step(2);  // past 0.5
    EXPECT_TRUE(early.IsInState("Idle"));

    Animator& late = SpawnSoldier();
    // Starts beyond the exit point. Were 0.5 compared with the total time, the soldier would leave
    // at once.
    late.Play("Walk", 0.6f);
    late.SetBool("Tired", true);
    Step(50);  // normalized 1.43: 0.5 is behind, 1.5 ahead
    EXPECT_TRUE(late.IsInState("Walk"));
    EXPECT_NEAR(late.GetCurrentNormalizedTime(), 0.6f + 50 / 60.0f, 1e-4f);
    // 0.6 + 55 / 60 is 1.52, just past the 1.5 of the second pass.
    Step(5);
    EXPECT_TRUE(late.IsInState("Idle"));
}

TEST_F(AnimatorStateTest, SpawnedSoldiersPlayTheirOwnStatesOnTheirOwnObjects) {
    Animator& first = SpawnSoldier();
    Animator& second = SpawnSoldier();
    Step();
    first.SetTrigger(AT_Walk);
    Step();  // takes the trigger: Walk starts
    Step(30);
    EXPECT_TRUE(first.IsInState("Walk"));
    EXPECT_TRUE(second.IsInState("Idle"));
    // Half of Walk's one-second swing of 2. The second soldier's arm stays exactly where Idle's
    // single key holds it, which shows that the pose went to the right copy.
    EXPECT_NEAR(Arm(first).LocalPosition().y, 1, 1e-3f);
    EXPECT_EQ(Arm(second).LocalPosition(), Vector3(0, 0, 0));
    const SceneObject& prototype = data.Assets().LoadTemplate("templates/Soldier");
    // The rest position 0.5 differs from the 0 that both Idle and Walk write to x, so a pose
    // leaking into the prototype would show.
    EXPECT_EQ(prototype.GetTransform().Find("Body/ArmR")->LocalPosition(), Vector3(0.5f, 0, 0))
        << "the prototype is never animated";
}

TEST_F(AnimatorStateTest, MissingParameterWarnsOncePerAnimatorAndDoesNothing) {
    Animator& first = SpawnSoldier();
    Animator& second = SpawnSoldier();
    // Capturing starts after both spawns, so the counts cover just the calls below.
    LogCapture log;
    first.SetFloat("Nope", 1);
    // The id of the same name must count as the same missing parameter. Writing by name, writing
    // by id, reading and triggering together give one warning.
    first.SetFloat(Animator::StringToHash("Nope"), 2);
    // Reading a missing parameter gives 0, and the values just written are not kept.
    EXPECT_FLOAT_EQ(first.GetFloat("Nope"), 0);
    first.SetTrigger("Nope");
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Nope'"), 1u);
    EXPECT_TRUE(log.Contains("Soldier")) << "names the animator's object";
    EXPECT_TRUE(log.Contains("controllers/Soldier")) << "names the controller";
    EXPECT_TRUE(first.IsInState("Idle"));

    second.SetBool("Nope", true);
    // The capture still holds the first animator's warning, so 2 means one from each.
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Nope'"), 2u) << "each animator warns for itself";

    // Guard exists but is a Bool. The mismatch also warns once, and the write is dropped: Guard
    // still reads false below.
    first.SetFloat("Guard", 1);
    first.SetFloat("Guard", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is a Bool, not a Float"), 1u);
    EXPECT_FALSE(first.GetBool("Guard"));

    // No name is known for this id, so the warning has to show the number itself.
    first.SetInteger(12345, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "with id 12345"), 1u);
}

// A failed Play leaves the current state alone, and repeating it adds no second warning.
TEST_F(AnimatorStateTest, PlayingAnUnknownStateWarnsOnceAndStays) {
    Animator& soldier = SpawnSoldier();
    LogCapture log;
    soldier.Play("Dance");
    soldier.Play("Dance");
    Step();
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Dance'"), 1u);
    EXPECT_TRUE(soldier.IsInState("Idle"));
}

}  // namespace
}  // namespace engine::fixtures
