/*
 * Runs one frame per turn: handle events, measure the time step, step the engine, present, then
 * sleep if the probe found that swaps do not wait. Time steps run from frame start to frame start,
 * so they include the sleep.
 */
#include "engine/platform/FrameLoop.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

// Needs a rate above 0, which FrameRate guarantees.
LoopHost::Clock::duration PeriodOf(int framesPerSecond) {
    return std::chrono::duration_cast<LoopHost::Clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
}

LoopHost::Clock::duration DisplayPeriodOr(LoopHost& host, LoopHost::Clock::duration fallback) {
    const auto period = host.DisplayPeriod();
    return period > LoopHost::Clock::duration::zero() ? period : fallback;
}

}  // namespace

FrameLoop::FrameLoop(Engine& engine, LoopHost& host)
    : engine_(engine), host_(host), probe_(DisplayPeriodOr(host, PeriodOf(FrameRate()))) {}

int FrameLoop::FrameRate() {
    const int rate = Application::TargetFrameRate();
    return rate > 0 ? rate : kDefaultFrameRate;
}

bool FrameLoop::RunOnce() {
    if (Application::IsPaused()) {
        host_.WaitEvents();
        restartClock_ = true;
        return false;
    }
    const auto start = host_.Now();
    host_.PollEvents();
    // The events just polled may have paused the application, so the flag is read again before
    // anything steps.
    if (Application::IsPaused()) {
        restartClock_ = true;
        return false;
    }
    if (Application::QuitRequested()) return false;
    // After a restart lastStart_ is stale or unset, so the step is nominal: 1/60 s at a rate of
    // 60.
    const float delta = restartClock_ ? 1.0f / static_cast<float>(FrameRate())
                                      : std::chrono::duration<float>(start - lastStart_).count();
    restartClock_ = false;
    lastStart_ = start;
    engine_.Step(delta);
    host_.Present();
    PaceAfter(start);
    return true;
}

void FrameLoop::PaceAfter(LoopHost::Clock::time_point start) {
    const auto shown = host_.Now();
    // Sampled before the sleep, so the probe measures drawing and swapping, not the pacing itself.
    probe_.AddFrame(shown - start);
    if (!Pacing()) return;
    if (!pacingTold_) {
        pacingTold_ = true;
        Log::Info("swaps do not wait for the display: frames are paced to " +
                  std::to_string(FrameRate()) + " a second");
    }
    const auto wait = FramePacer::WaitBeforeNextFrame(FrameRate(), start, shown);
    if (wait > LoopHost::Clock::duration::zero()) host_.SleepFor(wait);
}

}  // namespace engine
