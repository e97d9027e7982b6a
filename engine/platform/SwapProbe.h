#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace engine {

/// Tells from measured frames whether swapping the buffers holds the loop to the display's
/// rate, whatever the driver said when asked for vsync (an offscreen driver grants it and
/// never waits).
///
/// It is fed each frame's busy time: from the frame's start to the return of its swap, with
/// no sleep of ours in it. Until a sample of frames is in, nothing is decided. Swaps hold the
/// loop when the sample's median frame takes at least `kHoldingShare` of the display's period;
/// the first frames of a run (shaders being built) do not sway a median. A decision that
/// swaps hold is checked again on every later sample, as a window may move to a display that
/// does not wait; once they are found not to hold, that stays: the loop then sleeps, and its
/// sleeps would hide a swap that waits.
class SwapProbe {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kSampleFrames = 30;
    static constexpr double kHoldingShare = 0.8;

    /// `displayPeriod`: one refresh of the display, or the target frame time when the display
    /// does not say its rate.
    explicit SwapProbe(Clock::duration displayPeriod);

    void AddFrame(Clock::duration busy);
    bool Decided() const { return decided_; }
    /// Whether the last full sample found the swaps waiting for the display (false before).
    bool SwapsHold() const { return decided_ && holds_; }

private:
    Clock::duration displayPeriod_;
    std::array<Clock::duration, kSampleFrames> sample_{};
    std::size_t count_ = 0;
    bool decided_ = false;
    bool holds_ = false;
};

}  // namespace engine
