#pragma once

#include "engine/platform/LoopHost.h"
#include "engine/platform/SwapProbe.h"

namespace engine {

class Engine;

/// The window's frame loop, one turn at a time: handle the platform's events, step the engine
/// one frame by the time measured since the last, show it, and, when the swaps were measured
/// not to wait for the display (SwapProbe), sleep out the rest of the target frame time.
///
/// While the application is paused (focus lost, minimised) a turn steps nothing and draws
/// nothing: it blocks until the next event. The first frame after a pause, like the first
/// frame of all, advances time by the target frame time, not by how long the pause lasted.
/// A turn after a quit was asked for steps nothing either.
class FrameLoop {
public:
    /// The frame rate aimed at while Application::TargetFrameRate() names none.
    static constexpr int kDefaultFrameRate = 60;

    FrameLoop(Engine& engine, LoopHost& host);

    /// One turn; true when it stepped a frame.
    bool RunOnce();
    /// Whether frames are being spaced by sleeping.
    bool Pacing() const { return probe_.Decided() && !probe_.SwapsHold(); }

private:
    static int FrameRate();
    void PaceAfter(LoopHost::Clock::time_point start);

    Engine& engine_;
    LoopHost& host_;
    SwapProbe probe_;
    LoopHost::Clock::time_point lastStart_{};
    bool restartClock_ = true;
    bool pacingTold_ = false;
};

}  // namespace engine
