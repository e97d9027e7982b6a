/*
 * Checks the pacer's arithmetic with time points passed in, so no clock is read: the wait is one
 * period of the rate less the time already spent, and 0 when the rate is not positive or the
 * period is used up.
 */
#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

using std::chrono::milliseconds;

TEST(FramePacer, WaitsOutTheRestOfTheFramesPeriod) {
    const FramePacer::Clock::time_point start{};
    struct Case {
        int rate;
        milliseconds elapsed;
        milliseconds wait;
    };
    const Case cases[] = {
        {50, milliseconds(5), milliseconds(15)}, {50, milliseconds(20), milliseconds(0)},
        {50, milliseconds(35), milliseconds(0)}, {-1, milliseconds(1), milliseconds(0)},
        {0, milliseconds(1), milliseconds(0)},   {10, milliseconds(0), milliseconds(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " fps, " << c.elapsed.count() << " ms in");
        const auto wait = FramePacer::WaitBeforeNextFrame(c.rate, start, start + c.elapsed);
        // The cast cuts off fractions, so a wait a hair under 15 ms would read as 14. The added
        // microsecond absorbs that rounding.
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(wait + std::chrono::microseconds(1)),
                  c.wait);
    }
}

}  // namespace
}  // namespace engine
