/*
 * Drives FrameLoop one turn at a time with real SDL events and a clock that moves only when the
 * test or the host moves it. ScriptedHost stands between loop and window: it passes event handling
 * on, counts calls, and replaces swapping and sleeping with jumps of the clock. Frame times are
 * therefore exact and no test really sleeps. The tests read the outcome from the host's counters
 * and from the static Time and Application state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The window's real events on a clock the test turns; a swap takes `swapTakes`.
class ScriptedHost : public WindowHost {
public:
    using WindowHost::WindowHost;

    void PollEvents() override {
        ++polls;
        WindowHost::PollEvents();
    }
    void WaitEvents() override {
        ++waits;
        // With nothing queued the wait would never end: a test that gets here is wrong.
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            ADD_FAILURE() << "the loop waited with no event queued";
            return;
        }
        WindowHost::WaitEvents();
    }
    // The real swap is not called. Its cost is added to the clock instead, so a test can play a
    // display that waits or one that returns at once.
    void Present() override {
        ++presents;
        now += swapTakes;
    }
    Clock::time_point Now() override { return now; }
    // Sleeping moves the clock by just the time asked for, so the next frame sees the pause as
    // real time passed.
    void SleepFor(Clock::duration duration) override {
        sleeps.push_back(duration);
        now += duration;
    }
    Clock::duration DisplayPeriod() override { return displayPeriod; }

    Clock::time_point now{};
    Clock::duration swapTakes{};
    Clock::duration displayPeriod{};
    int polls = 0, waits = 0, presents = 0;
    std::vector<Clock::duration> sleeps;
};

class FrameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        Application::SetTargetFrameRate(60);
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        std::string error;
        ASSERT_TRUE(window.Open(options, &error)) << error;
        // Opening the window can queue events of its own. They are pumped in and thrown away so
        // that the first RunOnce sees only what the test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        window.Close();
        Application::Reset();
        Application::SetTargetFrameRate(-1);
        // Screen is static and opening the window changes it, so the size is put back for tests
        // that run later in the same process.
        Screen::SetSize(540, 960);
    }
    void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        // For other event types the argument stays 0, so this leaves the zeroed event as it was.
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
    void PushWindow(Uint8 windowEvent) { Push(SDL_WINDOWEVENT, windowEvent); }

    Engine engine;
    Window window;
    // The host is built from the window, so it is declared after it: members are built in this
    // order and destroyed in reverse.
    ScriptedHost host{window};
};

TEST_F(FrameLoopTest, WhilePausedStepsAndDrawsNothingAndWaitsAndResumesWithoutATimeJump) {
    struct Case {
        const char* name;
        Uint8 pause;
        Uint8 resume;
    };
    const Case cases[] = {
        {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new loop for each case has no earlier frame to measure from, so its first delta is the
        // target period of 1/60 and not a difference of clock readings.
        FrameLoop loop(engine, host);
        ASSERT_TRUE(loop.RunOnce());
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60) << "the first frame";
        host.now += milliseconds(20);
        ASSERT_TRUE(loop.RunOnce());
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);

        const auto frames = Time::FrameCount();
        const int presents = host.presents;
        PushWindow(c.pause);
        // False means that no frame was stepped. The pause event is picked up by polling, which is
        // why the wait count below is still 1 after the next turn.
        EXPECT_FALSE(loop.RunOnce());
        EXPECT_TRUE(Application::IsPaused());
        // Any event wakes the wait; the loop handles it and waits again, polling nothing.
        const int polls = host.polls;
        Push(SDL_MOUSEMOTION);
        EXPECT_FALSE(loop.RunOnce());
        EXPECT_EQ(host.waits, 1);
        // Half a minute passes during the pause. The frame after resuming must report 1/60, or the
        // game would jump ahead by 30 seconds.
        host.now += seconds(30);
        PushWindow(c.resume);
        EXPECT_FALSE(loop.RunOnce());
        EXPECT_EQ(host.waits, 2);
        EXPECT_EQ(host.polls, polls);
        EXPECT_FALSE(Application::IsPaused());
        EXPECT_EQ(Time::FrameCount(), frames);
        EXPECT_EQ(host.presents, presents);

        ASSERT_TRUE(loop.RunOnce());
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60) << "the frame after the pause";
        host.now += milliseconds(25);
        ASSERT_TRUE(loop.RunOnce());
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.025f);
        // The host is shared by both cases and the wait counts above are absolute, so the count
        // goes back to 0 here.
        host.waits = 0;
    }
}

TEST_F(FrameLoopTest, PacesToTheTargetRateWhenSwapsDoNotWait) {
    for (int rate : {60, 30}) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        Application::SetTargetFrameRate(rate);
        // A swap of 1 ms is far shorter than either period, so the loop has to fill in the rest:
        // about 15.67 ms at 60 and 32.33 ms at 30.
        host.swapTakes = milliseconds(1);
        host.sleeps.clear();
        LogCapture log;
        FrameLoop loop(engine, host);
        // This stops one frame short of a full sample. The first frame of the next loop completes
        // it and already sleeps, which makes ten sleeps for ten frames.
        for (std::size_t i = 0; i + 1 < SwapProbe::kSampleFrames; ++i)
            loop.RunOnce();
        EXPECT_TRUE(host.sleeps.empty()) << "nothing is known before a sample is in";
        EXPECT_FALSE(loop.Pacing());

        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(loop.RunOnce());
        EXPECT_TRUE(loop.Pacing());
        ASSERT_EQ(host.sleeps.size(), 10u);
        EXPECT_NEAR(std::chrono::duration<double>(host.sleeps.back()).count(), 1.0 / rate - 0.001,
                    1e-6);
        EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / rate, 1e-5);
        // The message belongs to the switch to pacing, so ten paced frames must log it once and
        // not once each.
        EXPECT_EQ(log.Count(LogLevel::Info, "paced to " + std::to_string(rate) + " a second"), 1u);
    }
}

TEST_F(FrameLoopTest, LeavesThePaceToSwapsThatWait) {
    // A swap of 16.667 ms already fills a frame at 60, so sleeping on top of it would slow the
    // loop. Three full samples give the probe several chances to decide wrongly.
    host.swapTakes = microseconds(16667);
    FrameLoop loop(engine, host);
    for (std::size_t i = 0; i < 3 * SwapProbe::kSampleFrames; ++i)
        ASSERT_TRUE(loop.RunOnce());
    EXPECT_FALSE(loop.Pacing());
    EXPECT_TRUE(host.sleeps.empty());
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60, 1e-5);
}

TEST_F(FrameLoopTest, MeasuresSwapsAgainstTheDisplaysRefresh) {
    // A 144 Hz display that waits: frames faster than the 60 aimed at are the display's pace.
    host.displayPeriod = microseconds(6944);
    host.swapTakes = microseconds(6944);
    FrameLoop loop(engine, host);
    for (std::size_t i = 0; i < 2 * SwapProbe::kSampleFrames; ++i)
        loop.RunOnce();
    EXPECT_FALSE(loop.Pacing());
    EXPECT_TRUE(host.sleeps.empty());
}

TEST_F(FrameLoopTest, StepsNothingOnceQuitIsAsked) {
    FrameLoop loop(engine, host);
    ASSERT_TRUE(loop.RunOnce());
    const auto frames = Time::FrameCount();
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    // The close event is handled in the same turn that would have stepped, so the frame count
    // stays and the one present is from the frame before.
    EXPECT_FALSE(loop.RunOnce());
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Time::FrameCount(), frames);
    EXPECT_EQ(host.presents, 1);
}

}  // namespace
}  // namespace engine
