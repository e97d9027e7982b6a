/*
 * Plays fixed lists of frame durations into SwapProbe and checks when it has decided and whether
 * it found that swaps wait for the display. Frames and Then build the lists from constants, so no
 * real clock or display is involved. A table row is judged once, after its last frame, by
 * comparing Decided and SwapsHold with what the row expects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/SwapProbe.h"

namespace engine {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kSixtyHertz = microseconds(16667);

// `count` frames of `busy` each.
std::vector<SwapProbe::Clock::duration> Frames(std::size_t count, SwapProbe::Clock::duration busy) {
    return std::vector<SwapProbe::Clock::duration>(count, busy);
}

// Takes `first` by value, so the append works on a copy and the caller's list stays as it was.
std::vector<SwapProbe::Clock::duration> Then(std::vector<SwapProbe::Clock::duration> first,
                                             const std::vector<SwapProbe::Clock::duration>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

TEST(SwapProbe, DecidesFromTheMedianOfASample) {
    // The mixed rows use n / 2 - 1 and n / 2 + 1 frames, which add up to n only when n is even. An
    // odd sample size would leave them one frame short of a decision.
    const std::size_t n = SwapProbe::kSampleFrames;
    struct Case {
        const char* name;
        std::vector<SwapProbe::Clock::duration> frames;
        bool decided;
        bool holds;
    };
    const Case cases[] = {
        {"nothing yet", {}, false, false},
        {"one short of a sample", Frames(n - 1, kSixtyHertz), false, false},
        {"swaps that return at once", Frames(n, milliseconds(1)), true, false},
        {"swaps that wait a refresh", Frames(n, kSixtyHertz), true, true},
        {"a refresh give or take the clock", Frames(n, milliseconds(14)), true, true},
        {"half a refresh", Frames(n, milliseconds(8)), true, false},
        {"slow first frames do not sway it",
         Then(Frames(n / 2 - 1, milliseconds(200)), Frames(n / 2 + 1, milliseconds(1))), true,
         false},
        {"a few fast frames among waiting ones",
         Then(Frames(n / 2 - 1, microseconds(100)), Frames(n / 2 + 1, kSixtyHertz)), true, true},
        {"a window moved to a display that does not wait",
         Then(Frames(n, kSixtyHertz), Frames(n, milliseconds(1))), true, false},
        {"no going back once the loop sleeps",
         Then(Frames(n, milliseconds(1)), Frames(n, kSixtyHertz)), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe for each row, because a decision depends on the frames seen before it.
        SwapProbe probe(kSixtyHertz);
        for (auto busy : c.frames)
            probe.AddFrame(busy);
        EXPECT_EQ(probe.Decided(), c.decided);
        EXPECT_EQ(probe.SwapsHold(), c.holds);
    }
}

TEST(SwapProbe, MeasuresAgainstTheDisplaysOwnPeriod) {
    // At 144 Hz a waiting swap takes 6.9 ms: less than half a 60 Hz frame, still waiting.
    SwapProbe fast(microseconds(6944));
    for (std::size_t i = 0; i < SwapProbe::kSampleFrames; ++i)
        fast.AddFrame(microseconds(6900));
    EXPECT_TRUE(fast.SwapsHold());
}

}  // namespace
}  // namespace engine
