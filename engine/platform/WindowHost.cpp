/*
 * Forwards the frame loop's calls to Platform, the window and the standard clock, keeping no state
 * beyond the window reference.
 */
#include "engine/platform/WindowHost.h"

#include <thread>

#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace engine {

void WindowHost::PollEvents() {
    Platform::PumpEvents(window_);
}

void WindowHost::WaitEvents() {
    Platform::WaitEvents(window_);
}

void WindowHost::Present() {
    window_.SwapBuffers();
}

LoopHost::Clock::time_point WindowHost::Now() {
    return Clock::now();
}

void WindowHost::SleepFor(Clock::duration duration) {
    std::this_thread::sleep_for(duration);
}

LoopHost::Clock::duration WindowHost::DisplayPeriod() {
    const int rate = window_.RefreshRate();
    // Zero stands for an unknown rate and avoids dividing by it; 50 Hz gives 20 ms.
    if (rate <= 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace engine
