/*
 * Pins down the arithmetic that turns elapsed time into a phase and a phase into a look. The
 * quotient is floored, not truncated, and one that no int can hold becomes INT_MIN, which does not
 * count as standard.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <utility>

#include "game/ui/BlinkPhase.h"

namespace Kelvo::Rankbrawl {
namespace {

struct PhaseCase {
    float elapsed;
    float duration;
    int phase;
};

TEST(BlinkPhaseTest, IsTheFlooredQuotientAndTheSmallestIntWhereNoIntHoldsIt) {
    const float inf = std::numeric_limits<float>::infinity();
    // -0.05 / 0.11 is about -0.45 and floors to -1. 2147483520 is the largest float below 2 to the
    // 31st, so it still converts.
    const PhaseCase cases[] = {
        {0.05f, 0.11f, 0},
        {0.12f, 0.11f, 1},
        {0.35f, 0.11f, 3},
        {-0.05f, 0.11f, -1},
        {0.05f, -0.11f, -1},
        {1, 0, INT_MIN},
        {-1, 0, INT_MIN},
        {0, 0, INT_MIN},
        {inf, 1, INT_MIN},
        {1e30f, 1e-10f, INT_MIN},
        {-1e30f, 1, INT_MIN},
        {2147483520.0f, 1, 2147483520},
        {-2147483648.0f, 1, INT_MIN},
    };
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(BlinkPhaseIndex(c.elapsed, c.duration), c.phase)
            << c.elapsed << " / " << c.duration;
    }
}

// -1 is odd but must give false, so the sign matters as well as the parity.
TEST(BlinkPhaseTest, OnlyPositiveOddPhasesShowTheStandardLook) {
    const std::pair<int, bool> cases[] = {{0, false},       {1, true},      {2, false},
                                          {3, true},        {-1, false},    {-2, false},
                                          {INT_MIN, false}, {INT_MAX, true}};
    for (const auto& [phase, standard] : cases)
        EXPECT_EQ(IsStandardPhase(phase), standard) << phase;
}

}  // namespace
}  // namespace Kelvo::Rankbrawl
