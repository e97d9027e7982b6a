/*
 * Checks two groups of random helpers: those that read the engine's global generator and those
 * that take their source as an argument. The global ones are tested by replay: a test seeds the
 * generator, reads raw values, seeds it again with the same number and compares the helper's
 * result with what those raw values imply. A draw of exactly 0.5 is too rare to wait for, so the
 * generator state for it is computed backwards. The second group draws from a scripted list or
 * from two generators with equal seeds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Random.h"
#include "engine/math/SeededRandom.h"
#include "framework/helpers/RandomExtensions.h"

namespace Kelvo::Base {
namespace {

using engine::Random;

/// A generator state whose next Random::Value() is the 24-bit draw `draw24` / (2^24 - 1).
Random::State StateGiving(std::uint32_t draw24) {
    // Inverts the generator's output scramble rotl(s1 * 5, 7) * 9 for the wanted output.
    const std::uint32_t output = draw24 << 8;
    // Unsigned products wrap modulo 2^32, so this undoes the multiplication by 9: 9 * 0x38E38E39
    // is 2 * 2^32 + 1, which wraps to 1.
    const std::uint32_t rotated = output * 0x38E38E39u;  // inverse of 9 modulo 2^32
    // A rotation right by 7 undoes the rotation left by 7.
    const std::uint32_t times5 = (rotated >> 7) | (rotated << 25);
    const std::uint32_t s1 = times5 * 0xCCCCCCCDu;  // inverse of 5 modulo 2^32
    // Only the second word enters the next output; the other three influence later draws alone.
    return {0x12345678u, s1, 0x9ABCDEF0u, 0x0F1E2D3Cu};
}

/// Restores the global generator after each test.
class EngineRandomHelperTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Random::GetState(); }
    void TearDown() override { Random::SetState(saved_); }

    /// Puts the generator where its next value is exactly 0.5.
    void NextValueIsHalf() {
        // 8388607 / 16777215 rounds to 0.5 in 32-bit floats.
        const Random::State state = StateGiving(8388607u);
        Random::SetState(state);
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_EQ(Random::Value(), 0.5f);
        // The check above used up the draw, so the state is set again for the caller.
        Random::SetState(state);
    }

private:
    Random::State saved_{};
};

TEST_F(EngineRandomHelperTest, TheMidpointDrawIsPositiveButNotTrue) {
    NextValueIsHalf();
    EXPECT_EQ(EngineRandomHelper::Sign(), 1.0f);
    NextValueIsHalf();
    EXPECT_EQ(EngineRandomHelper::SignAsInt(), 1);
    NextValueIsHalf();
    EXPECT_FALSE(EngineRandomHelper::Bool()) << "Bool needs a draw strictly above 0.5";
}

TEST_F(EngineRandomHelperTest, EachDrawFollowsItsRuleAndUsesOneValue) {
    for (int seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        const float v = Random::Value();
        // The second raw value shows where the generator must stand after exactly one draw.
        const float after = Random::Value();
        Random::InitState(seed);
        EXPECT_EQ(EngineRandomHelper::Sign(), v >= 0.5f ? 1.0f : -1.0f);
        EXPECT_EQ(Random::Value(), after) << "one draw per call";
        Random::InitState(seed);
        EXPECT_EQ(EngineRandomHelper::SignAsInt(), v >= 0.5f ? 1 : -1);
        Random::InitState(seed);
        EXPECT_EQ(EngineRandomHelper::Bool(), v > 0.5f);
    }
}

TEST_F(EngineRandomHelperTest, SignedRangeDrawsTheSignBeforeTheMagnitude) {
    int negatives = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        const float sign = Random::Value();
        const float magnitude = Random::Range(0.0f, 90.0f);
        Random::InitState(seed);
        const float drawn = EngineRandomHelper::SignedRange(0, 90);
        EXPECT_EQ(drawn, sign >= 0.5f ? magnitude : -magnitude) << "seed " << seed;
        EXPECT_GE(drawn, -90.0f);
        EXPECT_LE(drawn, 90.0f);
        if (drawn < 0) ++negatives;
    }
    // The seeds are fixed, so the count is the same on each run. An even split gives about 100
    // negatives in 200, and the wide bounds only catch a lopsided sign.
    EXPECT_GT(negatives, 50);
    EXPECT_LT(negatives, 150);
}

TEST_F(EngineRandomHelperTest, VectorRangeDrawsXThenYThenZ) {
    Random::InitState(7);
    // Named locals fix the order of the draws; written as constructor arguments, they could be
    // evaluated in any order.
    const float x = Random::Range(0.0f, 1.0f);
    const float y = Random::Range(10.0f, 20.0f);
    const float z = Random::Range(-5.0f, -4.0f);
    Random::InitState(7);
    EXPECT_EQ(EngineRandomHelper::Range({0, 10, -5}, {1, 20, -4}), engine::Vector3(x, y, z));
}

/// Hands out the doubles it was given.
struct ScriptedDraws {
    std::vector<double> draws;
    std::size_t next = 0;
    // at() throws once the script is used up, so a helper that draws too often fails the test.
    double NextDouble() { return draws.at(next++); }
};

TEST(SystemRandomExtensionsTest, MidpointAndEndsFollowTheirRules) {
    struct Case {
        double d;
        bool nextBool;
        float nextSign;
    };
    for (const Case& c : {Case{0.0, false, -1}, Case{0.4999999, false, -1}, Case{0.5, true, 1},
                          Case{0.9999999, true, 1}}) {
        ScriptedDraws r{{c.d, c.d, c.d}};
        // Unlike EngineRandomHelper::Bool, a draw of exactly 0.5 counts as true here.
        EXPECT_EQ(NextBool(r), c.nextBool) << c.d;
        EXPECT_EQ(NextSign(r), c.nextSign) << c.d;
        EXPECT_EQ(NextSignAsInt(r), static_cast<int>(c.nextSign)) << c.d;
        EXPECT_EQ(r.next, 3u) << "one draw per call";
    }
}

TEST(SystemRandomExtensionsTest, FloatsScaleTheDrawIntoTheRange) {
    ScriptedDraws r{{0.25, 0.25, 0.0}};
    EXPECT_EQ(NextFloat(r), 0.25f);
    // 10 + 0.25 * (30 - 10) = 15; the draw of 0 below gives the lower bound itself.
    EXPECT_EQ(NextFloat(r, 10, 30), 15.0f);
    EXPECT_EQ(NextFloat(r, -2, 2), -2.0f);
}

TEST(SystemRandomExtensionsTest, ASeededGeneratorRepeatsAndStaysInRange) {
    engine::SeededRandom a(42), b(42);
    for (int i = 0; i < 500; ++i) {
        const float value = NextFloat(a, 3, 4);
        EXPECT_EQ(value, NextFloat(b, 3, 4));
        EXPECT_GE(value, 3.0f);
        // The upper bound is allowed because a draw just below 1 can round up to 4 in a 32-bit
        // float.
        EXPECT_LE(value, 4.0f);
    }
}

}  // namespace
}  // namespace Kelvo::Base
