/*
 * Checks how a frame's time is turned into physics steps and game time, and in which order a frame
 * calls systems and components. Each test builds its own Engine, feeds it frames of chosen length
 * and reads the step count, Time or a recorded call list. Time is reached through static
 * functions, but a new Engine starts it from its defaults, so settings do not leak from case to
 * case. The expected counts rest on a physics step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

TEST(FrameTest, FixedStepAccumulatorCarriesTheRemainder) {
    struct Case {
        std::vector<float> deltas;
        std::vector<std::size_t> steps;
    };
    const Case cases[] = {
        {{0.05f, 0.01f}, {2, 1}},  // 0.01 carried over, completed by the next frame
        {{0.04f, 0.02f}, {2, 1}},  // exact multiples are not lost to rounding
        {{0.01f, 0.01f, 0.01f}, {0, 1, 0}},
        {{1.0f}, {16}},  // a hitch counts as the maximum delta, 1/3 s
    };
    for (const Case& c : cases) {
        Engine engine;
        // The default cap of 8 would hide the result of the last case, where 1/3 s holds 16 whole
        // steps of 0.02 s.
        Time::SetMaximumPhysicsSteps(100);
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            engine.Step(c.deltas[i]);
            EXPECT_EQ(engine.PhysicsStepsLastFrame(), c.steps[i]) << "frame " << i;
        }
    }
}

TEST(FrameTest, PhysicsStepsOfAFrameAreCapped) {
    struct Case {
        float timeScale;
        // As 0 stands for leaving the default alone, a cap of 0 itself cannot be tried through
        // this table.
        int cap;  // 0: the default
        std::size_t steps;
    };
    // The first case owes 0.1 * 100 / 0.02 = 500 steps; the maximum delta does not shorten it,
    // because it applies to the 0.1 s before scaling. The others owe 0.1 / 0.02 = 5.
    const Case cases[] = {
        {100.0f, 0, 8},  // 500 owed
        {1.0f, 3, 3},    // 5 owed
        {1.0f, 0, 5},    // under the cap
        {1.0f, -2, 1},   // a cap below 1 counts as 1
    };
    for (const Case& c : cases) {
        Engine engine;
        // From the third case on, this also shows that a cap set in the case before is gone with
        // its engine.
        EXPECT_EQ(Time::MaximumPhysicsSteps(), 8);
        if (c.cap != 0) Time::SetMaximumPhysicsSteps(c.cap);
        Time::SetTimeScale(c.timeScale);
        engine.Step(0.1f);
        EXPECT_EQ(engine.PhysicsStepsLastFrame(), c.steps) << "scale " << c.timeScale;
    }
}

TEST(FrameTest, PhysicsTimeBeyondTheCapIsDroppedAndSaidOnce) {
    LogCapture log;
    Engine engine;
    Time::SetTimeScale(100.0f);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(engine.PhysicsStepsLastFrame(), 8u);
    // Both frames went over the cap, yet the warning must not be repeated.
    EXPECT_EQ(log.Count(LogLevel::Warning, "physics steps"), 1u);

    // Carried over, the 984 steps owed would fill the next eight-step frames.
    Time::SetTimeScale(1.0f);
    // Half a step is owed now, so even one whole step left over from before would show up as a
    // count above 0.
    engine.Step(0.01f);
    EXPECT_EQ(engine.PhysicsStepsLastFrame(), 0u);
    engine.Step(0.01f);
    EXPECT_EQ(engine.PhysicsStepsLastFrame(), 1u);
}

TEST(FrameTest, SixtyFramesMakeFiftyPhysicsStepsAndOneSecond) {
    struct Counter : Component {
        int steps = 0;
        float deltaSeen = 0;
        void PhysicsTick() override {
            ++steps;
            deltaSeen = Time::DeltaTime();
        }
    };
    Engine engine;
    // Physics skips a component that has not begun. No step is lost here, because the first frame,
    // 1/60 s, is shorter than 0.02 s and owes none.
    Counter& counter = SceneObject::Create("c").Add<Counter>();
    engine.StepFrames(60);
    EXPECT_EQ(counter.steps, 50);
    // Inside PhysicsTick, DeltaTime gives the fixed step and not the frame's 1/60 s.
    EXPECT_FLOAT_EQ(counter.deltaSeen, 0.02f);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::FrameCount(), 60u);
}

TEST(FrameTest, TimeScaleScalesGameTimeButNotUnscaledTime) {
    Engine engine;
    Time::SetTimeScale(0.5f);
    engine.StepFrames(60);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 120.0f, 1e-6f);
}

TEST(FrameTest, SystemsRunInFrameOrder) {
    std::vector<std::string> order;
    // A local struct cannot capture the test's variables, so the recorder and the hooks share the
    // call list through a pointer, which has to be set before the first step.
    struct Recorder : EngineSystem {
        std::vector<std::string>* order;
        void PollInput() override { order->push_back("input"); }
        void FixedStep(float) override { order->push_back("physics"); }
        void AfterRoutines() override { order->push_back("tweens"); }
        void UpdateCameras() override { order->push_back("cameras"); }
        void Render() override { order->push_back("render"); }
    };
    struct Hooks : Component {
        std::vector<std::string>* order = nullptr;
        void Begin() override { order->push_back("begin"); }
        void Tick() override { order->push_back("tick"); }
        void LateTick() override { order->push_back("late"); }
        void PhysicsTick() override { order->push_back("physicsTick"); }
    };
    Engine engine;
    Recorder recorder;
    recorder.order = &order;
    engine.AddSystem(recorder);
    SceneObject::Create("h").Add<Hooks>().order = &order;
    // A new component gets no physics step before its Begin.
    engine.Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "physics", "begin", "tick", "tweens",
                                               "late", "cameras", "render"}));
    order.clear();
    engine.Step(0.02f);
    // Now that Begin has run, the component's PhysicsTick joins in, ahead of the system's
    // FixedStep; Begin does not come again.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "physicsTick", "physics", "tick", "tweens",
                                               "late", "cameras", "render"}));
}

}  // namespace
}  // namespace engine
