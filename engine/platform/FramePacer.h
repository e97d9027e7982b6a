#pragma once

#include <chrono>

namespace engine {

/// Spaces frames to the application's target frame rate when the swaps do not (SwapProbe).
/// It only computes; FrameLoop sleeps for what it says.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// How long to wait, from `now`, before the frame after the one that began at `frameStart`;
    /// zero with no target (TargetFrameRate() <= 0) or when the frame already took longer.
    static Clock::duration WaitBeforeNextFrame(int targetFrameRate, Clock::time_point frameStart,
                                               Clock::time_point now);
};

}  // namespace engine
