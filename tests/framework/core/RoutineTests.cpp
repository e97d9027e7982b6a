/*
 * Checks how a runner starts routines, when they count as running and when their callback is
 * called. A plan tells the test routine how many waits to make, how long each lasts and whether to
 * throw, and the tests step the engine frame by frame to watch the result. The runner keeps one
 * component per routine class, so repeated starts share its running flag and callback.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "framework/core/KelvoRoutineRunner.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base::Runtime::Routines {
namespace {

/// How a test run behaves: its number of steps (none: no body at all), its wait, a throw.
struct Plan {
    int steps = 0;
    bool noBody = false;
    // Zero makes each step wait for the next frame instead of a time.
    float waitSeconds = 0;
    bool throwAtEnd = false;
};

class StepRoutine : public KelvoRoutine<Plan> {
public:
    // Adds up over all runs on this component, as starting again does not reset it.
    int stepsRun = 0;

protected:
    engine::Routine ExecuteCo(Plan plan) override {
        // Kept out of Body because a function containing co_await is a coroutine and would return
        // a routine with a body even for zero steps. This one is a plain function and can return
        // an empty routine.
        if (plan.noBody) return {};
        return Body(plan);
    }

private:
    // The plan is taken by value so that the coroutine frame owns a copy; a reference could
    // outlive its argument once the body is suspended.
    engine::Routine Body(Plan plan) {
        for (int i = 0; i < plan.steps; ++i) {
            ++stepsRun;
            co_await (plan.waitSeconds > 0 ? engine::WaitSeconds(plan.waitSeconds)
                                           : engine::NextFrame());
        }
        // Comes after the last wait, so with one step or more it is thrown during a later frame
        // and not inside the start call.
        if (plan.throwAtEnd) throw std::runtime_error("boom");
    }
};

class OtherRoutine : public StepRoutine {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Write("templates/Runner.json",
                   R"({"name": "Runner", "components": [{"class": "KelvoRoutineRunner"}]})");
        runner = &engine::Spawn(
            *data.Assets().LoadTemplate("templates/Runner").Get<KelvoRoutineRunner>());
    }
    void Step() { data.GetEngine().Step(); }
    // Captures the counter by reference, so the counter must outlive the run.
    std::function<void()> Count(int& calls) {
        return [&calls] { ++calls; };
    }

    engine::fixtures::DataFixture data;
    KelvoRoutineRunner* runner = nullptr;
};

TEST_F(RoutineTest, NoBodyFinishesInsideTheStartCall) {
    int calls = 0;
    auto& routine = runner->StartRoutine<StepRoutine>(Plan{.noBody = true}, Count(calls));
    EXPECT_FALSE(routine.Running());
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, RunningLastsUntilTheFrameOfTheLastResumption) {
    int calls = 0;
    bool runningInCallback = true;
    auto& routine = runner->StartRoutine<StepRoutine>(Plan{.steps = 3}, [&] {
        ++calls;
        // Looks the component up because the variable routine cannot be named inside its own
        // initializer.
        runningInCallback = runner->Owner().Get<StepRoutine>()->Running();
    });
    EXPECT_TRUE(routine.Running());
    // Three steps mean three waits: the start call reaches the first, frames 1 and 2 reach the
    // second and third, and frame 3 runs to the end.
    for (int frame = 1; frame <= 2; ++frame) {
        Step();
        EXPECT_TRUE(routine.Running()) << "frame " << frame;
        EXPECT_EQ(calls, 0) << "frame " << frame;
    }
    Step();
    EXPECT_FALSE(routine.Running());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(runningInCallback) << "Running is cleared before the callback";
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, TheBodysWaitIsPassedOn) {
    auto& routine = runner->StartRoutine<StepRoutine>(Plan{.steps = 1, .waitSeconds = 0.1f});
    // Four frames fall short of the six needed, and the next four bring the total to eight.
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_TRUE(routine.Running()) << "0.1 s is six frames";
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_FALSE(routine.Running());
}

TEST_F(RoutineTest, OneComponentPerClassAndTheLatestCallbackWins) {
    int first = 0;
    int second = 0;
    auto& a = runner->StartRoutine<StepRoutine>(Plan{.steps = 2}, Count(first));
    auto& b = runner->StartRoutine<StepRoutine>(Plan{.steps = 2}, Count(second));
    auto& other = runner->StartRoutine<OtherRoutine>(Plan{.steps = 1});
    EXPECT_EQ(&a, &b);
    EXPECT_NE(static_cast<void*>(&other), static_cast<void*>(&a)) << "a subclass is its own class";
    // The lookup by base class also finds the subclass, hence two components and not one.
    EXPECT_EQ(runner->Owner().GetAll<StepRoutine>().size(), 2u);
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_FALSE(a.Running());
    // The second start replaced this callback before either run had finished.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the two runs share one flag, so the callback runs once";
}

TEST_F(RoutineTest, DeactivatingTheRunnerStrandsTheRun) {
    int calls = 0;
    auto& routine = runner->StartRoutine<StepRoutine>(Plan{.steps = 2}, Count(calls));
    runner->Owner().SetActive(false);
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_TRUE(routine.Running());
    EXPECT_EQ(calls, 0);
    // Reactivating does not revive the run, so the flag stays set although nothing will clear it.
    runner->Owner().SetActive(true);
    Step();
    EXPECT_TRUE(routine.Running()) << "a stopped run never resumes";
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineTest, AThrowingBodyEndsTheRunWithoutCallback) {
    int calls = 0;
    engine::LogCapture log;
    auto& routine =
        runner->StartRoutine<StepRoutine>(Plan{.steps = 1, .throwAtEnd = true}, Count(calls));
    Step();
    // The exception skips the normal end of the run, so the flag stays set and the error only
    // shows in the log.
    EXPECT_TRUE(routine.Running());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "boom"), 1u);
}

TEST_F(RoutineTest, ACallbackMayStartTheNextRun) {
    std::vector<std::string> events;
    auto& routine = runner->StartRoutine<StepRoutine>(Plan{.steps = 1}, [&] {
        events.push_back("first done");
        runner->StartRoutine<StepRoutine>(Plan{.steps = 2},
                                          [&] { events.push_back("second done"); });
    });
    // This frame ends the first run, and its callback starts the second, which goes on to its
    // first wait. Of the two frames that follow, one reaches its second wait and the other ends
    // it.
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"first done"}));
    EXPECT_TRUE(routine.Running()) << "the second run is under way";
    Step();
    EXPECT_TRUE(routine.Running());
    Step();
    EXPECT_FALSE(routine.Running());
    EXPECT_EQ(events, (std::vector<std::string>{"first done", "second done"}));
    // Both runs used the same component: one step from the first and two from the second.
    EXPECT_EQ(static_cast<StepRoutine&>(routine).stepsRun, 3);
}

}  // namespace
}  // namespace Kelvo::Base::Runtime::Routines
