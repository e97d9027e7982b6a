/*
 * Checks the scalar helpers of Mathf: rounding, conversion to int, angles, repetition,
 * interpolation and damping. Most tests are single calls or tables and keep no state. SmoothDamp
 * is different, because it updates a velocity through a reference, and the caller must pass the
 * same variable again on the next step. The damping tests therefore run frame loops and check the
 * velocity as well as the value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(MathfTest, Constants) {
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * Mathf::Rad2Deg, 1.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Epsilon, 1.401298e-45f);
    // Half of the smallest subnormal float rounds to zero. This holds only while the processor
    // does not flush subnormals to zero.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // nothing smaller is positive
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

TEST(MathfTest, RoundHalvesToEven) {
    struct Case {
        float in;
        float out;
    };
    // 0.49999997 is the largest float below 0.5. Adding 0.5 to it rounds up to 1, so rounding by
    // floor(x + 0.5) would fail this case.
    const Case cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},        {3.5f, 4.0f}, {-0.5f, -0.0f},
        {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f},        {2.6f, 3.0f}, {-2.6f, -3.0f},
        {7.0f, 7.0f},   {1e9f, 1e9f},   {0.49999997f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // EXPECT_EQ treats -0 and 0 as equal, so the sign of a zero result needs its own check.
    EXPECT_TRUE(std::signbit(Mathf::Round(-0.5f)));
    EXPECT_FALSE(std::signbit(Mathf::Round(0.5f)));
}

TEST(MathfTest, FloorAndCeilToInt) {
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::FloorToInt(1.9f), 1);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(1.1f), 2);
}

TEST(MathfTest, ToIntConversionsClampOutOfRangeValuesAndNaN) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        float in;
        int out;
    };
    // Casting a float outside the int range is undefined in C++, so the limits must be applied
    // before the cast. 2147483520 is the largest float below 2^31 and must pass through unchanged;
    // NaN becomes 0.
    for (Case c : {Case{3e9f, kMax}, Case{-3e9f, kMin}, Case{Mathf::Infinity, kMax},
                   Case{Mathf::NegativeInfinity, kMin}, Case{std::nanf(""), 0},
                   Case{2147483520.0f, 2147483520}, Case{-2147483648.0f, kMin}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.out) << c.in;
    }
}

TEST(MathfTest, DeltaAngleWrapsIntoHalfOpenRange) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // Results lie above -180 and up to 180 inclusive, so both half turns, to 180 and to -180, give
    // +180. One degree further wraps: 181 becomes 181 - 360 = -179.
    const Case cases[] = {
        {0, 90, 90},   {10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {180, 0, 180}, {0, -180, 180},
        {0, 540, 180}, {1080, 45, 45}, {-30, 30, 60}, {0, 181, -179}, {0, 360, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f)
            << c.current << " -> " << c.target;
    }
}

TEST(MathfTest, RepeatAndPingPong) {
    // The result stays from 0 up to but not including the length, also for negative input: -7 -
    // floor(-7 / 3) * 3 = -7 + 9 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-7, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 360), 359.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
    // The pattern repeats every 2 * 2 = 4, so 4.5 acts like 0.5. In the same way -1 acts like 3,
    // which is on the way back down at 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1, 2), 1.0f);
}

TEST(MathfTest, LerpFamily) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 3), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 3), 8.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    // A range of zero width gives 0 for any value, where the plain formula would divide by zero.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 100), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);  // the short way, across 0
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The weight is 3 * 0.25^2 - 2 * 0.25^3 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
}

TEST(MathfTest, ClampSignMoveTowards) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    // From 350 the short way to 20 is +30, cut to 15. The result is not wrapped, hence 365 and not
    // 5.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 20, 15), 365.0f);
    // The remaining 15 degrees fit within the step, so the target is returned as given, 5 rather
    // than 365.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 5, 50), 5.0f);
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // relative
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Near zero a relative tolerance shrinks to nothing, so a floor of a few Epsilon is still
    // accepted, though 1e-30 is far above it.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 7 * Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

constexpr float kFrame = 1.0f / 60.0f;

// Steps from 0 towards 3, starting at rest. The velocity lives outside the loop because each call
// continues from the one before.
float DampFromRest(int frames, float smoothTime) {
    float value = 0;
    float velocity = 0;
    for (int i = 0; i < frames; ++i) {
        value = Mathf::SmoothDamp(value, 3, velocity, smoothTime, kFrame);
    }
    return value;
}

TEST(MathfSmoothDamp, ApproachesLikeACriticallyDampedSpring) {
    EXPECT_NEAR(DampFromRest(1, 0.3f), 0.02f, 0.005f);
    // 18 frames are 0.3 s, one smoothTime. An ideal critically damped spring with rate 2 /
    // smoothTime has then covered 1 - 3 * exp(-2) = 0.594 of the way, about 1.78 of 3.
    EXPECT_NEAR(DampFromRest(18, 0.3f), 1.8f, 0.05f);
    EXPECT_GE(DampFromRest(60, 0.3f), 2.95f);
    EXPECT_LE(DampFromRest(60, 0.3f), 3.0f);
}

TEST(MathfSmoothDamp, MaxSpeedLimitsTheDistanceConsidered) {
    float farVelocity = 0;
    float nearVelocity = 0;
    // The distance considered is capped at maxSpeed * smoothTime = 4 * 0.5 = 2, so a target 500
    // away must act exactly like one 2 away, in velocity too.
    float far = Mathf::SmoothDamp(0, 500, farVelocity, 0.5f, 4, kFrame);  // at most 2 away
    float near = Mathf::SmoothDamp(0, 2, nearVelocity, 0.5f, kFrame);
    EXPECT_FLOAT_EQ(far, near);
    EXPECT_FLOAT_EQ(farVelocity, nearVelocity);
}

TEST(MathfSmoothDamp, NeverOvershootsAndSettlesExactly) {
    for (float start : {-10.0f, 10.0f}) {
        float value = start;
        float velocity = start < 0 ? 400.0f : -400.0f;  // flung hard enough to pass the target
        bool arrived = false;
        for (int i = 0; i < 200; ++i) {
            value = Mathf::SmoothDamp(value, 0, velocity, 0.1f, kFrame);
            ASSERT_TRUE(start < 0 ? value <= 0.0f : value >= 0.0f) << "frame " << i;
            if (value == 0.0f) {
                arrived = true;
                // The velocity must be cleared on arrival, or the next frame would carry the value
                // past the target.
                ASSERT_EQ(velocity, 0.0f) << "frame " << i;
            } else {
                ASSERT_FALSE(arrived) << "left the target at frame " << i;
            }
        }
        EXPECT_TRUE(arrived);
    }
    float velocity = 0;
    // A smoothTime of zero must still give a finite step that does not pass the target.
    float zero = Mathf::SmoothDamp(0, 1, velocity, 0.0f, kFrame);
    EXPECT_GT(zero, 0.0f);
    EXPECT_LE(zero, 1.0f);
    velocity = 0;
    // With no time elapsed, a velocity computed as distance / dt would be 0 / 0.
    EXPECT_EQ(Mathf::SmoothDamp(4, 4, velocity, 0.3f, 0.0f), 4.0f);  // no NaN at dt 0
    EXPECT_EQ(velocity, 0.0f);
}

}  // namespace
}  // namespace engine
