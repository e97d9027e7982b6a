/*
 * Checks how CurrencyExplosion::Init turns a coin count into an emission rate and a particle
 * limit, and when the burst reports itself done. Burst() builds an object with a one-shot particle
 * system that emits nothing until Init sets its rate. Init clamps the count between zero and the
 * system's own maximum, then either plays the system or logs an error and refuses an unusable
 * duration. Done() holds at once after a refusal, and otherwise only when emission has ended and
 * the last coin has died.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/CurrencyExplosion.h"

namespace {

class CurrencyExplosionTest : public ::testing::Test {
protected:
    /// A burst that plays once, over `duration`, with coins that live long enough to count.
    CurrencyExplosion& Burst(float duration) {
        engine::SceneObject& object = engine::SceneObject::Create("Coins");
        engine::ParticleSystem& system = object.Add<engine::ParticleSystem>();
        system.looping = false;
        system.duration = duration;
        system.startLifetime = 10;
        // With no emission of its own, the system can only produce coins at the rate that Init
        // gives it.
        system.emission.rateOverTime = 0;
        return object.Add<CurrencyExplosion>();
    }

    // This member shares its name with the namespace, but lookup of a name before :: skips
    // variables, so engine::LogCapture below still resolves.
    engine::Engine engine;
    engine::LogCapture log;
};

struct InitCase {
    const char* name;
    int count;
    float duration;
    float expectedRate;
    int expectedMax;
    bool refused;
};

void PrintTo(const InitCase& c, std::ostream* out) {
    *out << c.name;
}

// NaN fails every ordered comparison, so a plain check for a duration at or below zero would let
// it through; infinity passes such a check too.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kMostInts = std::numeric_limits<int>::max();
// Burst() leaves the system's maxParticles at its default, 1000.

const InitCase kInitCases[] = {
    {"FiveOverHalfASecond", 5, 0.5f, 14, 5, false},
    {"NoCoins", 0, 2, 1, 0, false},
    {"NegativeCountClampsAtZero", -3, 2, 1, 0, false},
    {"AtMostTheTemplatesMostCoins", kMostInts, 1, 1002, 1000, false},
    {"ZeroDurationRefused", 5, 0, 0, 5, true},
    {"NegativeDurationRefused", 5, -1, 0, 5, true},
    {"NaNDurationRefused", 5, kNaN, 0, 5, true},
    {"InfiniteDurationRefused", 5, kInfinity, 0, 5, true},
    {"NegativeCountAndZeroDuration", -2, 0, 0, 0, true},
};

class CurrencyExplosionInitTest : public CurrencyExplosionTest,
                                  public ::testing::WithParamInterface<InitCase> {};

TEST_P(CurrencyExplosionInitTest, SetsTheRateAndTheMostCoinsOrRefusesTheDuration) {
    const InitCase& c = GetParam();
    CurrencyExplosion& burst = Burst(c.duration);
    auto& system = *burst.Get<engine::ParticleSystem>();
    // A refused burst must end with a rate of 0, which Burst() already set; starting from 99 shows
    // that Init really writes it.
    system.emission.rateOverTime = 99;
    burst.Init(c.count);

    // The expected rate is the clamped count plus 2, divided by the duration: (5 + 2) / 0.5 = 14,
    // and (1000 + 2) / 1 = 1002 for the huge count. The surplus lets the last coin start before
    // the duration runs out, while maxParticles stops extra ones.
    EXPECT_FLOAT_EQ(system.emission.rateOverTime, c.expectedRate);
    EXPECT_TRUE(std::isfinite(system.emission.rateOverTime));
    EXPECT_EQ(system.maxParticles, c.expectedMax);
    if (c.refused) {
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("CurrencyExplosion on 'Coins'"));
        EXPECT_TRUE(log.Contains("duration"));
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_TRUE(burst.Done()) << "nothing to wait for";
    } else {
        EXPECT_EQ(log.Lines().size(), 0u);
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_FALSE(burst.Done());
    }
    engine.StepFrames(3);
    EXPECT_LE(system.ParticleCount(), c.expectedMax);
}

TEST_F(CurrencyExplosionTest, ASecondInitKeepsTheTemplatesMost) {
    CurrencyExplosion& burst = Burst(1);
    burst.Init(3);
    // The first Init lowers maxParticles to 3. The second must clamp against the template's 1000,
    // not that 3, or it would end at 3 instead of 40.
    burst.Init(40);
    EXPECT_EQ(burst.Get<engine::ParticleSystem>()->maxParticles, 40);
}

INSTANTIATE_TEST_SUITE_P(Counts, CurrencyExplosionInitTest, ::testing::ValuesIn(kInitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyExplosionTest, AllTheCoinsStartWithinTheDurationAndTheBurstIsDoneWhenTheyDie) {
    CurrencyExplosion& burst = Burst(0.5f);
    auto& system = *burst.Get<engine::ParticleSystem>();
    system.startLifetime = 1;
    // The rate becomes (6 + 2) / 0.5 = 16 a second, so the sixth coin starts after about 0.375 s,
    // inside the 30 frames stepped below.
    burst.Init(6);
    int most = 0;
    for (int frame = 0; frame < 30; ++frame) {
        engine.StepFrames(1);
        most = std::max(most, system.ParticleCount());
        EXPECT_FALSE(burst.Done());
    }
    EXPECT_EQ(most, 6) << "all six by the end of the duration, never more";
    EXPECT_FALSE(system.IsEmitting());
    engine.StepFrames(40);  // the first coins die
    EXPECT_LT(system.ParticleCount(), 6);
    EXPECT_FALSE(burst.Done()) << "some coins are still alive";
    // 100 frames, about 1.67 s, have now passed; the last coin started before 0.5 s and lives 1 s,
    // so none can remain.
    engine.StepFrames(30);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(burst.Done());
}

TEST_F(CurrencyExplosionTest, WithoutAParticleSystemItSaysSoAndIsDone) {
    auto& burst = engine::SceneObject::Create("Bare").Add<CurrencyExplosion>();
    burst.Init(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no ParticleSystem"), 1u);
    EXPECT_TRUE(burst.Done());
    // The queries must also work without a particle system: no collisions, and the default worth
    // of 1 per coin.
    EXPECT_EQ(burst.GetCollisionEvents(burst.Owner()), 0);
    EXPECT_EQ(burst.Value(), 1);
}

}  // namespace
