/*
 * Exercises Vector3 and Vector2: arithmetic, comparison, angles, projections, limited movement
 * and, at the end, SmoothDamp. ExactlyEquals is used where the result must be exact, Near where
 * rounding is expected, and the equality operators are tested for their own tolerance. SmoothDamp
 * reads and rewrites the velocity passed to it, so its tests carry that variable from step to step
 * or give each call its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace engine {
namespace {

using fixtures::Near;

TEST(MathVector3, CrossFollowsTheEngineAxes) {
    // Right x up = forward, and the two checks below follow by cycling the axes. Swapping the
    // operands would flip the sign.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Right(), Vector3::Up()),
                                       Vector3::Forward()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Up(), Vector3::Forward()),
                                       Vector3::Right()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Forward(), Vector3::Right()),
                                       Vector3::Up()));
    EXPECT_TRUE(Near(Vector3::Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3}));
}

TEST(MathVector3, ArithmeticAndIndexing) {
    Vector3 v{1, 2, 3};
    EXPECT_TRUE(Vector3::ExactlyEquals(v + Vector3{1, 1, 1}, {2, 3, 4}));
    EXPECT_TRUE(Vector3::ExactlyEquals(v - Vector3{1, 1, 1}, {0, 1, 2}));
    EXPECT_TRUE(Vector3::ExactlyEquals(2.0f * v, {2, 4, 6}));
    EXPECT_TRUE(Vector3::ExactlyEquals(v * 2.0f, {2, 4, 6}));
    EXPECT_TRUE(Vector3::ExactlyEquals(v / 2.0f, {0.5f, 1, 1.5f}));
    EXPECT_TRUE(Vector3::ExactlyEquals(-v, {-1, -2, -3}));
    v += {1, 1, 1};
    v *= 2.0f;
    v -= {0, 0, 1};
    // Step by step: (1, 2, 3) becomes (2, 3, 4), then (4, 6, 8), then (4, 6, 7).
    EXPECT_TRUE(Vector3::ExactlyEquals(v, {4, 6, 7}));
    v[1] = 9.0f;
    EXPECT_EQ(v[0], 4.0f);
    EXPECT_EQ(v[1], 9.0f);
    EXPECT_EQ(v[2], 7.0f);
}

TEST(MathVector3, EqualityToleranceIsOneHundredThousandth) {
    Vector3 a{1, 2, 3};
    // Floats near 1 are about 1.2e-7 apart, so 0.9e-5 and 1.1e-5 keep their values well enough to
    // fall on either side of the limit.
    EXPECT_TRUE(a == Vector3(1.0f + 0.9e-5f, 2, 3));
    EXPECT_FALSE(a == Vector3(1.0f + 1.1e-5f, 2, 3));
    EXPECT_TRUE(a != Vector3(1, 2, 3.0001f));
    EXPECT_FALSE(Vector3::ExactlyEquals(a, Vector3(1.0f + 0.9e-5f, 2, 3)));
}

TEST(MathVector3, NormalizedIsZeroForTinyVectors) {
    EXPECT_TRUE(Near(Vector3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f}));
    // A length this small counts as zero, so the result is exactly zero and not a unit vector
    // built from rounding noise.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3{1e-6f, 0, 0}.Normalized(), Vector3::Zero()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Zero().Normalized(), Vector3::Zero()));
    Vector3 v{0, 0, -2};
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector3::Back()));
}

TEST(MathVector3, MagnitudeDistanceAngle) {
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Magnitude(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).SqrMagnitude(), 49.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {3, 4, 7}), 7.0f);
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-3, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 1, 0}, {0, 5, 0}), 45.0f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    // The sign is positive when the cross product of the first two vectors points along the axis:
    // forward x right = up gives +90, and left gives -90.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f,
                1e-4f);
}

TEST(MathVector3, LerpClampsAndUnclampedExtrapolates) {
    Vector3 a{0, 0, 0};
    Vector3 b{10, -10, 4};
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.25f), {2.5f, -2.5f, 1}));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 2.0f), b));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1.0f), a));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 1.5f), {15, -15, 6}));
}

TEST(MathVector3, MoveTowardsStepsWithoutPassing) {
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The target is 5 away, so a step of 10 lands on it; the step of 2.5 below goes exactly half
    // way.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 10), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 2.5f), {0, 1.5f, 2}));
}

TEST(MathVector3, ProjectionsAndReflection) {
    Vector3 v{3, 4, 5};
    // The axis has length 2 on purpose: the dot product 8 must be divided by the squared length 4,
    // which gives 2 * (0, 2, 0) = (0, 4, 0). Assuming a unit axis would give 16.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Project(v, Vector3::Zero()), Vector3::Zero()));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
}

TEST(MathVector3, ComponentwiseHelpers) {
    EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {4, 5, -6}), {4, 10, -18}));
    EXPECT_TRUE(Near(Vector3::Min({1, 5, 3}, {4, 2, -6}), {1, 2, -6}));
    EXPECT_TRUE(Near(Vector3::Max({1, 5, 3}, {4, 2, -6}), {4, 5, 3}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 10), {0, 3, 4}));
}

TEST(MathVector3, RotateTowardsLimitsTurnAndLength) {
    // 45 degrees of a 90 degree turn, length 1 -> 3 by at most 1.
    Vector3 r = Vector3::RotateTowards({0, 0, 1}, {3, 0, 0}, Mathf::PI / 4, 1.0f);
    // The length grows from 1 to 2, and at 45 degrees x and z each get 2 * sqrt(0.5), about 1.414.
    float h = std::sqrt(0.5f) * 2.0f;
    EXPECT_TRUE(Near(r, {h, 0, h}));

    // Enough allowance on both: lands on the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards({0, 0, 1}, {3, 0, 0}, 10.0f, 10.0f), {3, 0, 0}));

    // Opposite vectors still turn, by exactly the allowed angle, keeping the length.
    Vector3 opposite = Vector3::RotateTowards({0, 0, 2}, {0, 0, -2}, Mathf::PI / 2, 0.0f);
    // Opposite vectors don't fix a plane to turn in, so only the length and the angle are checked,
    // not the direction taken.
    EXPECT_NEAR(opposite.Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(opposite, Vector3::Forward()), 90.0f, 1e-3f);

    // A zero vector has no direction: it just moves towards the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::Zero(), {0, 5, 0}, 0.1f, 2.0f), {0, 2, 0}));
}

TEST(MathVector3, ConversionsWithVector2) {
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3(Vector2(1, 2)), {1, 2, 0}));
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2(Vector3(1, 2, 3)), {1, 2}));
}

TEST(MathVector2, CoreOperations) {
    Vector2 v{3, 4};
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
    EXPECT_TRUE(Near(v.Normalized(), {0.6f, 0.8f}));
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2{1e-6f, 0}.Normalized(), Vector2::Zero()));
    EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, -4}), -5.0f);
    EXPECT_NEAR(Vector2::Angle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    // In 2D, counter-clockwise is positive, so turning from right to down gives -90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Down()), -90.0f, 1e-4f);
    EXPECT_TRUE(Near(Vector2::Lerp({0, 0}, {2, 4}, 3.0f), {2, 4}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 4), {0, 4}));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({30, 40}, 5), {3, 4}));
    EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::Up()), {1, 1}));
    EXPECT_TRUE((Vector2{1, 2} == Vector2(1.0f + 0.9e-5f, 2)));
    EXPECT_TRUE((Vector2{1, 2} != Vector2(1.0f + 1.1e-5f, 2)));
    EXPECT_TRUE(Vector2::ExactlyEquals(2.0f * Vector2{1, 2} - Vector2{1, 1}, {1, 3}));
}

// Smooth damp on the vector as a whole.

constexpr float kFrame = 1.0f / 60.0f;

TEST(MathVectorSmoothDamp, FarTargetIsPulledAsIfAtMostSpeedTimesTimeAway) {
    const float smoothTime = 0.5f;
    const float maxSpeed = 2.0f;  // limit: 1 unit away
    Vector3 farVelocity{0.5f, 0, 0};
    // SmoothDamp writes to its velocity argument, so the two runs need separate copies that start
    // equal.
    Vector3 nearVelocity = farVelocity;
    Vector3 far =
        Vector3::SmoothDamp({0, 0, 0}, {1000, 0, 0}, farVelocity, smoothTime, maxSpeed, kFrame);
    Vector3 near = Vector3::SmoothDamp({0, 0, 0}, {1, 0, 0}, nearVelocity, smoothTime,
                                       Mathf::Infinity, kFrame);
    // The speed limit times the smooth time is 2 * 0.5 = 1, so a target 1000 away must give the
    // same step and velocity as an unlimited call with the target 1 away.
    EXPECT_TRUE(Near(far, near, 1e-6f));
    EXPECT_TRUE(Near(farVelocity, nearVelocity, 1e-5f));
    EXPECT_GT(far.x, 0.0f);
}

TEST(MathVectorSmoothDamp, NeverOvershootsAndStaysExactlyOnTarget) {
    const Vector3 target{2, -1, 4};
    Vector3 current{-3, 5, 0};
    const Vector3 start = current;
    // Flung at the target hard enough to carry past it, with some sideways drift.
    Vector3 velocity = (target - start) * 30.0f + Vector3{1, 1, -1};
    bool arrived = false;
    for (int frame = 0; frame < 600; ++frame) {
        // Frame times alternate between 1/60 and 0.05 s, so the guarantee is tested under uneven
        // steps. The 600 frames add up to 20 s, a hundred smooth times, which is ample for
        // arriving.
        current = Vector3::SmoothDamp(current, target, velocity, 0.2f, frame % 2 ? 0.05f : kFrame);
        // The dot product turns negative once current crosses the plane through the target that is
        // perpendicular to the start-target line. Sideways drift doesn't affect it.
        ASSERT_GE(Vector3::Dot(target - start, target - current), 0.0f) << "frame " << frame;
        if (Vector3::ExactlyEquals(current, target)) {
            arrived = true;
        } else {
            // After the first exact arrival, any later frame away from the target fails, so
            // leftover velocity must not push it off again.
            EXPECT_FALSE(arrived) << "left the target at frame " << frame;
        }
    }
    EXPECT_TRUE(arrived);
}

TEST(MathVectorSmoothDamp, PassingTheTargetSnapsOntoItAndStops) {
    Vector3 velocity{0, 0, 100};
    Vector3 r = Vector3::SmoothDamp({0, 0, 0}, {0, 0, 1}, velocity, 0.3f, 0.1f);
    // At 100 units per second for 0.1 s the step would end far beyond a target 1 unit away. It is
    // cut to the target, and the velocity is cleared so that the next call starts at rest.
    EXPECT_TRUE(Vector3::ExactlyEquals(r, {0, 0, 1}));
    EXPECT_TRUE(Vector3::ExactlyEquals(velocity, Vector3::Zero()));
    // Passing sideways of the start-target line does not count: only passing the target does.
    velocity = {100, 0, 0};
    r = Vector3::SmoothDamp({0, 0, 0}, {0, 0, 1}, velocity, 0.3f, 0.1f);
    EXPECT_GT(r.x, 0.0f);
    EXPECT_LT(r.z, 1.0f);
    // Sitting on the target with sideways speed: nothing has been passed, the drift goes on.
    velocity = {1, 0, 0};
    // Start and target coincide, so there is no line along which the target could be passed, and
    // the snap must not trigger.
    r = Vector3::SmoothDamp({0, 0, 1}, {0, 0, 1}, velocity, 0.3f, 0.1f);
    EXPECT_GT(r.x, 0.0f);
}

TEST(MathVectorSmoothDamp, ZeroSmoothTimeStillMoves) {
    Vector3 v0;
    Vector3 v1;
    Vector3 zero = Vector3::SmoothDamp({0, 0, 0}, {0, 0, 5}, v0, 0.0f, kFrame);
    Vector3 tiny = Vector3::SmoothDamp({0, 0, 0}, {0, 0, 5}, v1, 0.0001f, kFrame);
    // A smooth time of 0 behaves exactly as 0.0001, which avoids dividing by zero.
    EXPECT_TRUE(Vector3::ExactlyEquals(zero, tiny));
    EXPECT_GT(zero.z, 0.0f);
    EXPECT_LE(zero.z, 5.0f);
}

}  // namespace
}  // namespace engine
