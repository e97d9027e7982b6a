/*
 * Runs delayed calls through whole engine frames and checks when, in what order and whether they
 * fire. Most callbacks come from Note, which adds a name and the current frame number to ran, so
 * one list shows both order and timing. The third argument of DelayedCall picks unscaled time,
 * which is also the default, and the fourth names an owner whose destruction cancels the call.
 * Calls are stopped through a TweenHandle or with KillAll.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

namespace engine {
namespace {

// Each call notes its name and the frame it ran in.
class DelayedCallTest : public ::testing::Test {
public:
    // The name is copied into the callback, while the fixture is captured by pointer and must live
    // until the call has run. The frame is read when the callback runs, not when it is made.
    std::function<void()> Note(std::string name) {
        return [this, name] { ran.emplace_back(name, Time::FrameCount()); };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, frame] : ran)
            names.push_back(name);
        return names;
    }

    Engine engine;
    std::vector<std::pair<std::string, std::uint64_t>> ran;
};

TEST_F(DelayedCallTest, HitStopThawsOnUnscaledTimeWhileScaledCallsWait) {
    Time::SetTimeScale(0);
    Tween::DelayedCall(0.1f, [this] {
        Time::SetTimeScale(1);
        ran.emplace_back("thaw", Time::FrameCount());
    });
    // The scaled call needs 0.05 s, or 3 frames at 1/60 s. It gains nothing while time stands
    // still, so its count begins in frame 7 and ends in frame 9.
    Tween::DelayedCall(0.05f, Note("scaled"), false);
    engine.StepFrames(5);
    EXPECT_TRUE(ran.empty()) << "5 frames are less than 0.1 s";
    engine.StepFrames(10);
    using Ran = std::vector<std::pair<std::string, std::uint64_t>>;
    // The thaw's frame is the first at or past 0.1 s; scaled time starts again the frame after.
    EXPECT_EQ(ran, (Ran{{"thaw", 6}, {"scaled", 9}}));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(DelayedCallTest, ScaledCallsNeverRunWhileTimeIsStopped) {
    Time::SetTimeScale(0);
    TweenHandle scaled = Tween::DelayedCall(0.01f, Note("scaled"), false);
    Tween::DelayedCall(0.01f, Note("unscaled"), true);
    // The 120 frames are 2 s of real time, far past the 0.01 s delay, yet the scaled call is still
    // waiting.
    engine.StepFrames(120);
    EXPECT_EQ(Names(), (std::vector<std::string>{"unscaled"}));
    EXPECT_TRUE(scaled.IsActive());
}

TEST_F(DelayedCallTest, KilledCallsNeverRun) {
    TweenHandle kept = Tween::DelayedCall(0.1f, Note("kept"));
    TweenHandle killed = Tween::DelayedCall(0.1f, Note("killed"));
    EXPECT_TRUE(killed.IsActive());
    killed.Kill();
    EXPECT_FALSE(killed.IsActive());
    // Kill may be repeated, used on a call that has already run, or used on an empty handle. None
    // of these affects other calls.
    killed.Kill();
    engine.StepFrames(10);
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(kept.IsActive()) << "done once it ran";
    kept.Kill();
    EXPECT_FALSE(TweenHandle().IsActive());
    TweenHandle().Kill();
}

TEST_F(DelayedCallTest, DiesWithItsOwnerSilently) {
    struct Hitter : Component {
        std::function<void()> onTick;
        // The doomed object's Hitter has no onTick set, so the empty function must be skipped.
        void Tick() override {
            if (onTick) onTick();
        }
    };
    SceneObject& gone = SceneObject::Create("gone");
    SceneObject& doomedInTheDueFrame = SceneObject::Create("doomed");
    SceneObject& spared = SceneObject::Create("spared");
    Hitter& killer = spared.Add<Hitter>();
    Component& ownerComponent = doomedInTheDueFrame.Add<Hitter>();

    Tween::DelayedCall(0.05f, Note("object owner"), true, &gone);
    Tween::DelayedCall(0.05f, Note("component owner"), true, &ownerComponent);
    Tween::DelayedCall(0.05f, Note("spared"), true, &spared);
    Tween::DelayedCall(0.05f, Note("killed by KillAll"), true, &spared.GetTransform());
    // KillAll matches the exact owner: the call owned by the transform dies, while the one owned
    // by the object itself still runs.
    Tween::KillAll(spared.GetTransform());

    LogCapture log;
    Destroy(gone);
    engine.Step();
    // Marked in the Tick of the frame the call comes due: gone already.
    killer.onTick = [&] {
        // A delay of 0.05 s comes due in frame 3. Ticks run before the delayed calls of a frame,
        // so an object marked here must already count as gone.
        if (Time::FrameCount() == 3) Destroy(doomedInTheDueFrame);
    };
    engine.StepFrames(5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"spared"}));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(engine.Service<TweenRunner>().ActiveCount(), 0u);
}

TEST_F(DelayedCallTest, CallsDueTogetherRunByDueTimeThenCreation) {
    Time::SetTimeScale(0.5f);
    Tween::DelayedCall(0.05f, Note("a"));
    Tween::DelayedCall(0.02f, Note("b"));
    Tween::DelayedCall(0.05f, Note("c"));
    // Scaled time runs at half speed: due 0.01 s of game time is 0.04 s late after the frame,
    // less late than b (0.08 s) and more than a and c (0.05 s).
    Tween::DelayedCall(0.01f, Note("scaled"), false);
    // One long frame of 0.1 s makes all four calls due together. The equally late a and c keep the
    // order they were made in.
    engine.Step(0.1f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a", "c", "scaled"}));
}

TEST_F(DelayedCallTest, ZeroDelayRunsOnTheNextUpdateAndCallsMadeByCallsWait) {
    struct Maker : Component {
        DelayedCallTest* test = nullptr;
        void Tick() override {
            // This call is made in frame 2 before that frame's delayed calls run, yet it waits for
            // frame 3. Calls made inside a callback wait in the same way, so a zero delay cannot
            // loop within one frame.
            if (Time::FrameCount() == 2) Tween::DelayedCall(0, test->Note("made in a Tick"));
        }
    };
    SceneObject::Create("maker").Add<Maker>().test = this;
    Tween::DelayedCall(0, Note("zero"));
    // A negative delay acts like zero and does not move ahead of calls made earlier.
    Tween::DelayedCall(-1, Note("negative"));
    Tween::DelayedCall(0, [this] {
        ran.emplace_back("outer", Time::FrameCount());
        Tween::DelayedCall(0, Note("inner"));
    });
    engine.StepFrames(4);
    using Ran = std::vector<std::pair<std::string, std::uint64_t>>;
    EXPECT_EQ(
        ran,
        (Ran{{"zero", 1}, {"negative", 1}, {"outer", 1}, {"inner", 2}, {"made in a Tick", 3}}));
}

TEST_F(DelayedCallTest, AFailingCallIsLoggedAndTheOthersRun) {
    LogCapture log;
    // The exception is caught around the single call, so it neither leaves Step nor stops the next
    // one.
    Tween::DelayedCall(0, [] { throw std::runtime_error("boom"); });
    Tween::DelayedCall(0, Note("after"));
    engine.Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"after"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "delayed call failed: boom"), 1u);
}

TEST(DelayedCallEngines, AHandleFromAnEarlierEngineNamesNothing) {
    TweenHandle old;
    {
        Engine first;
        old = Tween::DelayedCall(1, [] {});
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive()) << "no engine";
    Engine second;
    // The new engine now has a first call of its own, just as the old one had. The stale handle
    // must not match it, and killing through that handle must leave it running.
    Tween::DelayedCall(1, [] {});
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_EQ(second.Service<TweenRunner>().ActiveCount(), 1u);
}

}  // namespace
}  // namespace engine
