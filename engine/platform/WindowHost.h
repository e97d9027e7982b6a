#pragma once

#include "engine/platform/LoopHost.h"

namespace engine {

class Window;

/// The frame loop's host for an open window: SDL's events through Platform, the window's
/// swap, the system clock and a real sleep.
class WindowHost : public LoopHost {
public:
    explicit WindowHost(Window& window) : window_(window) {}

    void PollEvents() override;
    void WaitEvents() override;
    void Present() override;
    Clock::time_point Now() override;
    void SleepFor(Clock::duration duration) override;
    Clock::duration DisplayPeriod() override;

protected:
    Window& window_;
};

}  // namespace engine
