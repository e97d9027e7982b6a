/*
 * Starts coroutines on components, steps the engine by hand and checks at which frame each one
 * moves on, stops or fails. A coroutine reports its progress through a reference to a local
 * variable or list of the test, which the test reads between steps. The fixture gives each test a
 * new engine and one host component to start routines on. The last test drives a routine directly,
 * with neither engine nor host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Members are constructed in order of declaration, so the engine exists by the time the next
    // line creates the host's object.
    Engine engine;
    Host& host = SceneObject::Create("host").Add<Host>();
};

// The wait is taken by value so that it lives in the coroutine's frame across the suspension. The
// stage is only a reference, so the caller's variable must outlive the routine. It reads 0 before
// the first step, 1 while waiting and 2 once the wait is over.
Routine WaitThenMark(Wait wait, int& stage) {
    stage = 1;
    co_await std::move(wait);
    stage = 2;
}

// Frames stepped until the routine passes its wait.
int FramesUntilResumed(Engine& engine, Host& host, Wait wait) {
    int stage = 0;
    host.StartRoutine(WaitThenMark(std::move(wait), stage));
    EXPECT_EQ(stage, 1) << "the first step runs inside StartRoutine";
    int frames = 0;
    // The cap turns a wait that never ends into a result of 1000, which fails the comparison
    // instead of hanging the test.
    while (stage != 2 && frames < 1000) {
        engine.Step();
        ++frames;
    }
    return frames;
}

TEST_F(RoutineTest, WaitsAt60FramesPerSecondLastWholeFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    // The feeding sequence relies on 0.03 s lasting two frames and 0.07 s five.
    for (Case c : {Case{0.0f, 1}, Case{0.01f, 1}, Case{0.03f, 2}, Case{0.05f, 3}, Case{0.07f, 5},
                   Case{0.4f, 24}, Case{1.0f, 60}}) {
        // A wait ends on the first frame at which its time has passed: 0.03 s is 1.8 frames of
        // 1/60 s, so 2, and 0.07 s is 4.2, so 5. Even a wait of zero takes one frame.
        EXPECT_EQ(FramesUntilResumed(engine, host, WaitSeconds(c.seconds)), c.frames)
            << c.seconds << " s";
    }
    EXPECT_EQ(FramesUntilResumed(engine, host, NextFrame()), 1);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    int scaled = 0;
    int unscaled = 0;
    host.StartRoutine(WaitThenMark(WaitSeconds(0.1f), scaled));
    host.StartRoutine(WaitThenMark(WaitSecondsUnscaled(0.1f), unscaled));
    Time::SetTimeScale(0);
    // Thirty frames are half a second, well past the unscaled 0.1 s, while the scaled wait makes
    // no progress. Once the scale is 1 again it still needs its full 6 frames.
    engine.StepFrames(30);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 2);
    Time::SetTimeScale(1);
    engine.StepFrames(6);
    EXPECT_EQ(scaled, 2);
}

TEST_F(RoutineTest, RoutineStopsForGoodWithItsHost) {
    enum class Ending { Disable, Deactivate, Destroy, StopAll };
    for (Ending ending : {Ending::Disable, Ending::Deactivate, Ending::Destroy, Ending::StopAll}) {
        Host& target = SceneObject::Create("target").Add<Host>();
        int stage = 0;
        target.StartRoutine(WaitThenMark(NextFrame(), stage));
        switch (ending) {
            case Ending::Disable:
                target.SetEnabled(false);
                break;
            case Ending::Deactivate:
                target.Owner().SetActive(false);
                break;
            case Ending::Destroy:
                Destroy(target.Owner());
                break;
            case Ending::StopAll:
                target.StopAllRoutines();
                break;
        }
        engine.Step();
        // After Destroy and a step the reference to the target is no longer used; the other three
        // endings leave an object that can be revived.
        if (ending != Ending::Destroy) {
            // Coming back to life does not bring the routine back.
            target.SetEnabled(true);
            target.Owner().SetActive(true);
            engine.StepFrames(2);
        }
        EXPECT_EQ(stage, 1) << static_cast<int>(ending);
        EXPECT_EQ(engine.Routines().Count(), 0u);
    }
}

TEST_F(RoutineTest, RoutineWaitsWhileItsObjectIsMarkedAndGoesOnIfTheObjectIsSpared) {
    struct LateMover : Component {
        SceneObject* target = nullptr;
        void LateTick() override {
            // The exchange clears the pointer before the move, so the child is moved out once and
            // later frames do nothing.
            if (target) std::exchange(target, nullptr)->SetParent(nullptr);
        }
    };
    SceneObject& parent = SceneObject::Create("parent");
    Host& child = SceneObject::Create("child", &parent).Add<Host>();
    int stage = 0;
    child.StartRoutine(WaitThenMark(NextFrame(), stage));
    SceneObject::Create("mover").Add<LateMover>().target = &child.Owner();
    Destroy(parent);
    engine.Step();  // routines wait, then the child leaves the dying parent
    EXPECT_EQ(stage, 1);
    engine.Step();
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    int first = 0;
    int second = 0;
    RoutineId id = host.StartRoutine(WaitThenMark(NextFrame(), first));
    host.StartRoutine(WaitThenMark(NextFrame(), second));
    host.StopRoutine(id);
    engine.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame();
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer after inner");
    // The log already holds four lines when this wait begins, yet the last line comes only with
    // the second step: a condition that is true from the start still costs a frame.
    co_await WaitUntil([&log] { return log.size() >= 4; });
    log.push_back("never before four lines");
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideItsCaller) {
    std::vector<std::string> log;
    host.StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                             "outer after inner"}));
    engine.Step();
    EXPECT_EQ(log.back(), "never before four lines");
}

Routine Fails() {
    co_await NextFrame();
    throw std::runtime_error("bad step");
}

Routine WaitsOnAFailingPredicate() {
    co_await WaitUntil([]() -> bool { throw 7; });
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnded) {
    LogCapture log;
    host.StartRoutine(Fails());
    engine.StepFrames(2);
    EXPECT_TRUE(log.Contains("bad step"));
    EXPECT_EQ(engine.Routines().Count(), 0u);

    // A wait's predicate that throws what is not a std::exception stays inside the frame too.
    host.StartRoutine(WaitsOnAFailingPredicate());
    EXPECT_NO_THROW(engine.StepFrames(2));
    EXPECT_TRUE(log.Contains("unknown exception"));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DisabledComponentCannotStartARoutine) {
    LogCapture log;
    host.SetEnabled(false);
    int stage = 0;
    // The refused start returns an id that tests false, and the body never runs, so the stage
    // stays 0.
    EXPECT_FALSE(host.StartRoutine(WaitThenMark(NextFrame(), stage)));
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

Routine Steps(int& count) {
    for (int i = 0; i < 3; ++i) {
        ++count;
        co_await NextFrame();
    }
}

TEST(RoutineByHand, StepsUntilTheBodyEnds) {
    int count = 0;
    Routine routine = Steps(count);
    EXPECT_EQ(count, 0) << "nothing runs before the first step";
    int steps = 0;
    // Calls one to three each raise the count and suspend, returning true. The fourth resumes
    // after the last wait, leaves the loop and returns false, so three steps are counted.
    while (routine.Step())
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(routine.Done());
}

}  // namespace
}  // namespace engine
