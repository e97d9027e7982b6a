#pragma once

namespace Kelvo::Rankbrawl {

/// The phase a looping blink is in after `elapsed` seconds of phases `duration` long:
/// floor(elapsed / duration). A quotient no 32-bit int can hold (infinite, NaN, beyond the
/// range) gives the smallest int.
int BlinkPhaseIndex(float elapsed, float duration);

/// Odd phases of a looping blink show the standard look, even ones the blink look; the
/// remainder keeps the sign of the phase, so negative phases count as even.
bool IsStandardPhase(int phase);

}  // namespace Kelvo::Rankbrawl
