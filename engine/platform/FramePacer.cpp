/*
 * Works out the unused part of a frame's period, counted from the frame's start.
 */
#include "engine/platform/FramePacer.h"

namespace engine {

FramePacer::Clock::duration FramePacer::WaitBeforeNextFrame(int targetFrameRate,
                                                            Clock::time_point frameStart,
                                                            Clock::time_point now) {
    if (targetFrameRate <= 0) return Clock::duration::zero();
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate));
    const auto elapsed = now - frameStart;
    // At 50 frames a second the period is 20 ms: 12 ms elapsed leaves 8, and 25 ms leaves zero,
    // never a negative wait.
    return elapsed >= period ? Clock::duration::zero() : period - elapsed;
}

}  // namespace engine
