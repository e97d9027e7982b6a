#pragma once

#include <chrono>

namespace engine {

/// What the frame loop asks of the platform: its events, showing a frame, a clock and sleep.
/// The window's host is SDL and the system clock; tests bring a clock of their own.
class LoopHost {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LoopHost() = default;

    /// Handles every queued event without waiting.
    virtual void PollEvents() = 0;
    /// Blocks until an event comes, then handles it and every other one queued.
    virtual void WaitEvents() = 0;
    /// Shows the frame just drawn (swaps the buffers).
    virtual void Present() = 0;
    virtual Clock::time_point Now() = 0;
    virtual void SleepFor(Clock::duration duration) = 0;
    /// One refresh of the display; zero when the display does not say its rate.
    virtual Clock::duration DisplayPeriod() = 0;
};

}  // namespace engine
