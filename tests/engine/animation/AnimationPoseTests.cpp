/*
 * Checks the poses clips leave on a soldier's arm and body: interpolation, return to rest,
 * playback speed, cross-fades and curves without a target. The tests start a state with Play or a
 * trigger, step a known number of frames and compare local transforms with values worked out from
 * the fixture's clips. A default step counts as 1/60 s. The frame that takes a trigger leaves the
 * new state at time 0, whereas after Play the first step already advances it, so the two ways of
 * starting differ by one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "tests/engine/animation/AnimatorFixture.h"

namespace engine::fixtures {
namespace {

constexpr int AF_WalkSpeed = Animator::StringToHash("WalkSpeed");

// Compares each axis by itself, so a failure shows which one is off. The tolerance absorbs the
// rounding of summed frame times.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

using AnimationPoseTest = AnimatorFixture;

TEST_F(AnimationPoseTest, KeyframesMoveTurnAndScaleTheChildren) {
    Animator& soldier = SpawnSoldier();
    Step();
    ExpectNear(Arm(soldier).LocalPosition(), {0, 0, 0});  // Idle's pose, not the rest pose

    soldier.SetTrigger("Walk");
    // This frame takes the trigger and enters Walk at time 0. The 30 frames after it make 0.5 s of
    // a one-second clip, which puts the arm at y = 2 * 0.5 = 1.
    Step();
    Step(30);
    ASSERT_NEAR(soldier.GetCurrentNormalizedTime(), 0.5f, 1e-4f);
    ExpectNear(Arm(soldier).LocalPosition(), {0, 1, 0});
    // Euler keys 0 and 270 interpolate in degrees: half way is 135, not the short way round.
    EXPECT_NEAR(Quaternion::Angle(Arm(soldier).LocalRotation(), Quaternion::Euler(0, 135, 0)), 0,
                0.05f);
    ExpectNear(Body(soldier).LocalScale(), {2, 2, 2});
}

TEST_F(AnimationPoseTest, WhatTheNewStateDoesNotAnimateReturnsToRest) {
    Animator& soldier = SpawnSoldier();
    soldier.Play("Walk");
    Step(10);
    ExpectNear(Body(soldier).LocalScale(), {2, 2, 2});
    soldier.Play("Cheer");  // no clip at all
    Step();
    ExpectNear(Body(soldier).LocalScale(), {1, 1, 1});
    // Cheer has no curves, so the arm goes back to the 0.5 of the template, not to the origin
    // where Idle would hold it.
    ExpectNear(Arm(soldier).LocalPosition(), {0.5f, 0, 0});
}

TEST_F(AnimationPoseTest, SpeedParameterAndAnimatorSpeedScalePlayback) {
    struct Case {
        float walkSpeed;
        float animatorSpeed;
        float normalized;  // after 0.4 s
    };
    // The two speeds multiply: 2 * 0.5 * 0.4 s gives 0.4 of the one-second clip. A WalkSpeed of 0
    // freezes the state at its start.
    const Case cases[] = {{0, 1, 0}, {1, 1, 0.4f}, {2, 1, 0.8f}, {2, 0.5f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "WalkSpeed " << c.walkSpeed << ", speed " << c.animatorSpeed);
        Animator& soldier = SpawnSoldier();
        soldier.speed = c.animatorSpeed;
        soldier.SetFloat(AF_WalkSpeed, c.walkSpeed);
        soldier.SetTrigger("Walk");
        Step();
        Step(24);
        EXPECT_NEAR(soldier.GetCurrentNormalizedTime(), c.normalized, 1e-4f);
        // Walk lifts the arm by 2 over the clip, so 0.8 of it gives y = 1.6. This ties the pose to
        // the reported time.
        EXPECT_NEAR(Arm(soldier).LocalPosition().y, 2 * c.normalized, 1e-3f);
    }
}

TEST_F(AnimationPoseTest, CrossFadeBlendsTheTwoPosesWhileBothPlay) {
    Animator& soldier = SpawnSoldier();
    soldier.Play("Walk");
    Step(15);
    soldier.SetTrigger("Wave");
    Step();  // Walk plays on to 16 / 60 s, then the fade starts
    EXPECT_TRUE(soldier.IsInState("Wave"));
    EXPECT_TRUE(soldier.IsInTransition());
    // At weight 0 the pose is still all Walk's: y is 0.533 and x has not yet moved towards Wave's
    // 10.
    ExpectNear(Arm(soldier).LocalPosition(), {0, 2 * 16 / 60.0f, 0});

    // Half of the 0.5 s fade: Walk, still playing, is at 31 / 60 s: its arm at y = 2 * 31 / 60,
    // turned 270 * 31 / 60 degrees; Wave holds it at x = 10, turned 90 degrees.
    Step(15);
    const float walked = 31 / 60.0f;
    ExpectNear(Arm(soldier).LocalPosition(), {5, walked, 0});
    EXPECT_NEAR(Quaternion::Angle(Arm(soldier).LocalRotation(),
                                  Quaternion::Euler(0, (270 * walked + 90) / 2, 0)),
                0, 0.05f);
    EXPECT_TRUE(soldier.IsInTransition());

    // Together with the 15 frames before, this is 31 frames against a fade of 30, one to spare for
    // rounding.
    Step(16);
    EXPECT_FALSE(soldier.IsInTransition());
    ExpectNear(Arm(soldier).LocalPosition(), {10, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(Arm(soldier).LocalRotation(), Quaternion::Euler(0, 90, 0)), 0,
                0.05f);
}

TEST_F(AnimationPoseTest, CurveForAMissingObjectWarnsOnceAndTheRestPlays) {
    // Replaces the fixture's Walk clip, and so has to come before SpawnSoldier, which loads the
    // template. Two curves share the missing path, yet one warning is expected for both.
    data.Write("clips/Walk.json", R"({"class": "AnimationClip", "length": 1, "curves": [
      {"path": "Body/Tail", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 1]}]},
      {"path": "Body/Tail", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 2]}]},
      {"path": "Body/ArmR", "property": "localPosition",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]})");
    LogCapture log;
    Animator& soldier = SpawnSoldier();
    soldier.Play("Walk");
    Step(30);
    // Play on the state already running starts it over: 30 more frames end at y = 1 again, where
    // playing on would have reached the end of the clip.
    soldier.Play("Walk");
    Step(30);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Body/Tail"), 1u);
    EXPECT_TRUE(log.Contains("clips/Walk"));
    ExpectNear(Arm(soldier).LocalPosition(), {0, 1, 0});
}

}  // namespace
}  // namespace engine::fixtures
