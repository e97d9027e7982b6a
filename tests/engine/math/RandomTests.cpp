/*
 * Tests two generators: Random, whose state is shared by all its callers, and SeededRandom, whose
 * state belongs to each instance. The tests of Random call InitState before drawing, so their
 * results don't depend on the order in which tests run. Besides repeatability and range limits,
 * the statistical checks use fixed seeds and wide margins, so a given implementation either passes
 * or fails consistently.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/math/Random.h"
#include "engine/math/SeededRandom.h"

namespace engine {
namespace {

constexpr int kDraws = 20000;

// Reseeds the shared generator on each call, so two calls with one seed give the same list
// whatever was drawn between them.
std::vector<float> Draw(int seed, int count) {
    Random::InitState(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random::Value());
    return values;
}

TEST(MathRandom, SameSeedSameSequence) {
    EXPECT_EQ(Draw(42, 100), Draw(42, 100));
    EXPECT_NE(Draw(42, 100), Draw(43, 100));
}

TEST(MathRandom, StateSaveAndRestore) {
    Random::InitState(7);
    // One draw moves the state away from the freshly seeded one, so restoring can't be confused
    // with reseeding.
    Random::Value();
    Random::State saved = Random::GetState();
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::SetState(saved);
    std::vector<int> again;
    for (int i = 0; i < 50; ++i)
        again.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, again);

    // An all-zero state would be stuck at zero; it is replaced by a working one.
    Random::SetState({0, 0, 0, 0});
    std::set<float> distinct;
    for (int i = 0; i < 10; ++i)
        distinct.insert(Random::Value());
    EXPECT_GT(distinct.size(), 5u);
}

TEST(MathRandom, ValueAndFloatRangeStayInsideBothEnds) {
    Random::InitState(1);
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::Value();
        // Both ends are allowed for floats, unlike the integer ranges. ASSERT stops at the first
        // bad draw instead of reporting thousands.
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float r = Random::Range(-2.5f, 7.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.0f);
        // Reversed float bounds are accepted and cover the same interval.
        float reversed = Random::Range(3.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    // About 200 of the 20000 draws should fall in each outer hundredth.
    EXPECT_LT(lowest, 0.01f);  // spread over the whole range
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(MathRandom, IntRangeExcludesMax) {
    Random::InitState(2);
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With max at or below min there is nothing to pick from, and min is returned; SeededRandom
    // throws for reversed bounds instead.
    EXPECT_EQ(Random::Range(5, 3), 5);
    // The width of this range is 2^32 - 1, which doesn't fit in an int, so it must be computed in
    // a wider or unsigned type.
    int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(MathRandom, GeometricSamples) {
    Random::InitState(3);
    float longestInside = 0;
    for (int i = 0; i < 2000; ++i) {
        float inside = Random::InsideUnitSphere().Magnitude();
        ASSERT_LE(inside, 1.0f);
        longestInside = std::max(longestInside, inside);
        ASSERT_LE(Random::InsideUnitCircle().Magnitude(), 1.0f);
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        Quaternion q = Random::RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // In an evenly filled ball about 27% of the points lie beyond 0.9, since 1 - 0.9^3 = 0.271.
    EXPECT_GT(longestInside, 0.9f);  // fills the ball, not a shrunken copy of it
}

TEST(MathRandom, OnUnitSphereCoversAllDirections) {
    Random::InitState(4);
    Vector3 sum;
    int upper = 0;
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        Vector3 p = Random::OnUnitSphere();
        sum += p;
        if (p.y > 0) ++upper;
    }
    // The mean of 4000 independent unit vectors is typically about 1/sqrt(4000) = 0.016 long, so
    // 0.06 leaves room for chance but not for a clear bias.
    EXPECT_LT((sum / static_cast<float>(count)).Magnitude(), 0.06f);
    EXPECT_NEAR(upper, count / 2, count / 10);
}

TEST(MathSeededRandom, DeterministicPerSeed) {
    SeededRandom a(99);
    SeededRandom b(99);
    SeededRandom c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Drawn once into a local, so a and b stay in step and can still be compared after the
        // loop.
        int va = a.Next();
        EXPECT_EQ(va, b.Next());
        differs |= va != c.Next();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.NextDouble(), b.NextDouble());
    EXPECT_EQ(a.NextFloat(), b.NextFloat());
}

TEST(MathSeededRandom, RangesHonoured) {
    SeededRandom random(5);
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
        double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        float f = random.NextFloat();
        ASSERT_GE(f, 0.0f);
        // Here 1 is excluded, while Random::Value may return it.
        ASSERT_LT(f, 1.0f);
        int n = random.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, INT_MAX);
        int below = random.Next(4);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 4);
        int between = random.Next(-3, 2);
        ASSERT_GE(between, -3);
        ASSERT_LT(between, 2);
        seen.insert(between);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1}));
    // An upper bound of 0 and equal bounds are both valid: they give 0 and the shared bound. Only
    // negative or reversed bounds throw.
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(8, 8), 8);
    int wide = random.Next(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(MathSeededRandom, BadRangesThrow) {
    SeededRandom random(6);
    EXPECT_THROW(random.Next(-1), std::out_of_range);
    EXPECT_THROW(random.Next(5, 4), std::out_of_range);
}

TEST(MathSeededRandom, DefaultInstancesDiffer) {
    SeededRandom a;
    SeededRandom b;
    bool differs = false;
    // One draw could match by chance, so eight are compared.
    for (int i = 0; i < 8; ++i)
        differs |= a.Next() != b.Next();
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace engine
