#pragma once

namespace Kelvo::Rankbrawl {

/// The phase a looping blink is in after `elapsed` seconds of phases `duration` long:
/// floor(elapsed / duration). A quotient no 32-bit int can hold (infinite, NaN, beyond the
/// range) gives the smallest int.
int BlinkPhaseIndex(float elapsed, float duration);

/// Odd phases of a looping blink show the standard look, even ones the blink look; the
/// remainder keeps the sign of the phase, so negative phases count as even.
bool IsStandardPhase(int phase);

/// One frame of a blink's timing, shared by the renderer and UI blinks: a looping blink shows
/// the look of its phase when the phase changes, and any blink ends on the standard look once
/// `now` passes startTime + totalDuration.
template <class ToStandard, class ToBlink>
void StepBlinkTimeline(ToStandard&& setAsStandard, ToBlink&& setAsBlink, float now, float startTime,
                       float duration, float totalDuration, bool looping, int& currentLoop,
                       bool& active) {
    if (!active) return;
    if (looping) {
        const int phase = BlinkPhaseIndex(now - startTime, duration);
        if (phase != currentLoop) {
            if (IsStandardPhase(phase)) {
                setAsStandard();
            } else {
                setAsBlink();
            }
            currentLoop = phase;
        }
    }
    if (active && now > startTime + totalDuration) {
        active = false;
        setAsStandard();
    }
}

}  // namespace Kelvo::Rankbrawl
