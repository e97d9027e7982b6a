/*
 * Checks how many particles an emitter has started by a given frame, from a steady rate, from
 * timed bursts and from direct Emit calls, together with the cap, the start delay and the time
 * scale. The tests read the count of live particles as the number emitted, which holds only while
 * none has died; the one on dead particles shortens the lifetime on purpose. Expected counts come
 * from frame numbers at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

using ParticleEmissionTest = ParticleTest;

TEST_F(ParticleEmissionTest, RateOverTimeEmitsTheExactCountEveryFrame) {
    struct Case {
        int perSecond;
        float duration;
        bool looping;
        int frames;
    };
    const Case cases[] = {
        {10, 5, true, 120},    // 20 in 2 s
        {7, 5, true, 180},     // a share of a particle carried over most frames
        {90, 5, true, 60},     // more than one a frame
        {7, 0.5f, true, 150},  // across cycles, without a loss at each restart
        {10, 1, false, 150},   // stops at the end of its only cycle: 10
    };
    for (const Case& c : cases) {
        ParticleSystem& system = Emitter();
        system.emission.rateOverTime = static_cast<float>(c.perSecond);
        system.duration = c.duration;
        system.looping = c.looping;
        // A looping system emits through to the last frame; a single cycle stops at its duration,
        // here 1 * 60 = 60 frames.
        const int lastEmittingFrame = c.looping ? c.frames : static_cast<int>(c.duration * 60);
        for (int frame = 1; frame <= c.frames; ++frame) {
            Frames(1);
            // Integer division drops the unfinished share of a particle. At 7 a second frame 8
            // gives 56 / 60 = 0 and frame 9 gives 63 / 60 = 1. With cycles of 0.5 s, frame 150
            // expects 17; dropping the half particle at each restart would give only 5 * 3 = 15.
            const int expected = c.perSecond * std::min(frame, lastEmittingFrame) / 60;
            ASSERT_EQ(system.ParticleCount(), expected)
                << c.perSecond << "/s, duration " << c.duration << ", frame " << frame;
        }
    }
}

TEST_F(ParticleEmissionTest, BurstsFireAtTheirTimesAndRepeatForTheirCycles) {
    struct Case {
        const char* what;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        std::vector<std::pair<int, int>> countAtFrame;
    };
    // A burst is written as time, count, cycles and interval. For {0.05, 2, 3, 0.1} the bursts
    // fall at 0.05, 0.15 and 0.25 s, near frames 3, 9 and 15, and the checks at 6, 12 and 18 lie
    // between them, so a rounding error in the time can't change a count. With cycles 0 and a 2 s
    // duration they fall at 0, 0.5, 1 and 1.5 s: four in all.
    const Case cases[] = {
        {"one burst at 0.25 s", {{0.25f, 5, 1, 0.01f}}, 5, true, {{12, 0}, {18, 5}, {120, 5}}},
        {"at 0: the first frame", {{0, 3, 1, 0.01f}}, 5, false, {{1, 3}, {60, 3}}},
        {"three cycles 0.1 s apart",
         {{0.05f, 2, 3, 0.1f}},
         5,
         true,
         {{2, 0}, {6, 2}, {12, 4}, {18, 6}, {60, 6}}},
        {"cycles 0 repeat until the cycle ends", {{0, 1, 0, 0.5f}}, 2, false, {{240, 4}}},
        {"past the duration: never", {{3, 7, 1, 0.01f}}, 2, true, {{300, 0}}},
        {"a looping system fires again every cycle",
         {{0.5f, 4, 1, 0.01f}},
         1,
         true,
         {{42, 4}, {102, 8}, {162, 12}}},
        {"two bursts", {{0.1f, 2, 1, 0.01f}, {0.4f, 3, 1, 0.01f}}, 1, false, {{18, 2}, {30, 5}}},
    };
    for (const Case& c : cases) {
        ParticleSystem& system = Emitter();
        system.emission.bursts = c.bursts;
        system.duration = c.duration;
        system.looping = c.looping;
        int frame = 0;
        for (const auto& [at, count] : c.countAtFrame) {
            // The table holds frame numbers from the start, so only the difference is stepped.
            // They must rise within a case.
            Frames(at - frame);
            frame = at;
            EXPECT_EQ(system.ParticleCount(), count) << c.what << ", frame " << at;
        }
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleEmissionTest, MaxParticlesCapsEveryWayOfEmitting) {
    ParticleSystem& bursting = Emitter();
    bursting.maxParticles = 50;
    // A burst larger than the cap is cut to what fits, not dropped: 50 of the 80 start.
    bursting.emission.bursts = {{0, 80, 1, 0.01f}};
    ParticleSystem& streaming = Emitter();
    streaming.maxParticles = 50;
    streaming.emission.rateOverTime = 2000;
    Frames(1);
    EXPECT_EQ(bursting.ParticleCount(), 50);
    // 2000 / 60 = 33.3, and the fraction is carried on.
    EXPECT_EQ(streaming.ParticleCount(), 33) << "2000/s for a frame";
    Frames(10);
    EXPECT_EQ(streaming.ParticleCount(), 50);
    bursting.Emit(5);
    EXPECT_EQ(bursting.ParticleCount(), 50);
    EXPECT_EQ(bursting.Particles().size(), 50u);

    bursting.maxParticles = 3000;
    bursting.Emit(2500);
    // The 50 live ones plus 2500 stay under the new cap of 3000, so none is refused.
    EXPECT_EQ(bursting.ParticleCount(), 2550) << "a larger cap set later takes effect";
}

TEST_F(ParticleEmissionTest, DeadParticlesMakeRoomUnderTheCap) {
    ParticleSystem& system = Emitter();
    system.maxParticles = 10;
    system.startLifetime = 0.5f;
    // Ten a frame fills the cap at once. With a lifetime of 30 frames, the 120 frames see the
    // particles replaced several times.
    system.emission.rateOverTime = 600;
    int most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        // Sampled every frame, so that a brief overshoot of the cap would show even if the final
        // count were right.
        most = std::max(most, system.ParticleCount());
    }
    EXPECT_EQ(most, 10);
    EXPECT_EQ(system.ParticleCount(), 10) << "new ones keep taking the places of the dead";
}

TEST_F(ParticleEmissionTest, StartDelayHoldsOnlyTheFirstCycle) {
    ParticleSystem& system = Emitter();
    system.startDelay = 0.5f;
    system.duration = 1;
    system.emission.bursts = {{0, 5, 1, 0.01f}};
    Frames(24);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FLOAT_EQ(system.Time(), 0);
    // A system waiting out its delay already counts as emitting, though its time stands at 0.
    EXPECT_TRUE(system.IsEmitting());
    Frames(12);  // 0.6 s
    EXPECT_EQ(system.ParticleCount(), 5);
    EXPECT_NEAR(system.Time(), 0.1f, 1e-4f);
    // Were the delay repeated, the second cycle would start only at 2 s and the count would still
    // be 5.
    Frames(60);  // 1.6 s: the second cycle began at 1.5 s
    EXPECT_EQ(system.ParticleCount(), 10);
    Frames(60);
    EXPECT_EQ(system.ParticleCount(), 15);
}

TEST_F(ParticleEmissionTest, SystemTimeWrapsEachCycleAndFollowsTheTimeScale) {
    ParticleSystem& system = Emitter();
    system.duration = 0.5f;
    Frames(39);  // 0.65 s
    // 0.65 s less one full cycle of 0.5 s.
    EXPECT_NEAR(system.Time(), 0.15f, 1e-4f);
    Time::SetTimeScale(0);
    system.emission.rateOverTime = 100;
    Frames(30);
    EXPECT_NEAR(system.Time(), 0.15f, 1e-4f);
    EXPECT_EQ(system.ParticleCount(), 0) << "stopped time emits nothing";
    Time::SetTimeScale(2);
    // Three frames at double speed are 0.1 s of system time: 0.15 + 0.1 = 0.25, and 100 a second
    // gives 10 particles.
    Frames(3);
    // The scale is set on Time, not on the emitter, so it is put back before the checks.
    Time::SetTimeScale(1);
    EXPECT_NEAR(system.Time(), 0.25f, 1e-4f);
    EXPECT_EQ(system.ParticleCount(), 10);
}

}  // namespace
}  // namespace engine::fixtures
