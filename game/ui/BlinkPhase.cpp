#include "game/ui/BlinkPhase.h"

#include <climits>
#include <cmath>

namespace Kelvo::Rankbrawl {

int BlinkPhaseIndex(float elapsed, float duration) {
    const float quotient = std::floor(elapsed / duration);
    // Converting a float outside the int range is undefined: such quotients take the value a
    // hardware conversion gives them, the smallest int, which counts as an even phase.
    constexpr float kLowest = -2147483648.0f;
    constexpr float kPastHighest = 2147483648.0f;
    if (!(quotient >= kLowest && quotient < kPastHighest)) return INT_MIN;
    return static_cast<int>(quotient);
}

bool IsStandardPhase(int phase) {
    return phase % 2 == 1;
}

}  // namespace Kelvo::Rankbrawl
