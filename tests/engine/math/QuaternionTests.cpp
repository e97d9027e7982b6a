/*
 * Pins down the conventions of Quaternion: which way positive angles turn, the order in which
 * products and Euler angles apply, and how degenerate input such as zero axes, zero directions or
 * opposite vectors is handled. Most checks rotate known vectors and compare the result through
 * Near, or compare two quaternions as rotations through SameRotation, since q and -q turn vectors
 * alike. Where a result has to be unit length, the dot product of the quaternion with itself is
 * checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace engine {
namespace {

using fixtures::Near;
using fixtures::SameRotation;

TEST(MathQuaternion, QuarterTurnAboutUp) {
    Quaternion q = Quaternion::AngleAxis(90.0f, Vector3::Up());
    EXPECT_TRUE(Near(q * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(q * Vector3::Right(), Vector3::Back()));
    // This turn maps (x, y, z) to (z, y, -x), so (-1, 2, -3) becomes (-3, 2, 1). Mixed signs catch
    // a swapped or negated component that the unit axes could miss.
    EXPECT_TRUE(Near(q * Vector3{-1, 2, -3}, {-3, 2, 1}));
}

TEST(MathQuaternion, PositiveTurnsAboutEachAxis) {
    struct Case {
        Vector3 axis;
        Vector3 from;
        Vector3 to;
    };
    const Case cases[] = {
        {Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {Vector3::Right(), Vector3::Forward(), Vector3::Down()},
        {Vector3::Right(), Vector3::Up(), Vector3::Forward()},
        {Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {Vector3{0, 5, 0}, Vector3::Forward(), Vector3::Right()},  // axis need not be unit
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, c.axis) * c.from, c.to))
            << "axis " << c.axis << " from " << c.from;
    }
    // A zero axis gives no direction to turn about, so the result is the identity whatever the
    // angle.
    EXPECT_TRUE(
        SameRotation(Quaternion::AngleAxis(30.0f, Vector3::Zero()), Quaternion::Identity()));
}

TEST(MathQuaternion, ProductAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90.0f, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90.0f, Vector3::Right());
    // pitch first: forward -> down, and the yaw leaves down alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
    // yaw first: forward -> right, and the pitch leaves right alone.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Forward(), Vector3::Right()));
}

TEST(MathQuaternion, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(20, -70, 135);
    Vector3 p{1, -2, 3};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * p), p));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    // Non-unit input: the inverse still composes to the identity.
    Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    // The scaled quaternion has length 2, so its inverse needs length 1/2. Merely negating x, y
    // and z would give a product of length 4, whose dot with itself is 16 and not 1.
    Quaternion product = scaled * Quaternion::Inverse(scaled);
    EXPECT_TRUE(SameRotation(product, Quaternion::Identity()));
    EXPECT_NEAR(Quaternion::Dot(product, product), 1.0f, 1e-5f);
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    Vector3 p{1, 2, 3};
    // The innermost product acts first: 50 degrees about z, then 30 about x, then 40 about y.
    Vector3 byHand = Quaternion::AngleAxis(40, Vector3::Up()) *
                     (Quaternion::AngleAxis(30, Vector3::Right()) *
                      (Quaternion::AngleAxis(50, Vector3::Forward()) * p));
    EXPECT_TRUE(Near(q * p, byHand));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(Vector3{30, 40, 50}), q));
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {
        {0, 0, 0},     {30, 45, 60},    {-30, 200, 10},  {10, -170, -95}, {0, 359, 0},
        {60, 0, 0},    {-89, 20, 30},   {89.9f, 10, 20}, {90, 30, 0},     {90, 30, 40},
        {-90, 15, 75}, {270, 100, 200}, {180, 0, 0},     {135, 45, 90},   {-45, -45, -45},
    };
    for (const Vector3& a : angles) {
        Quaternion q = Quaternion::Euler(a);
        Vector3 e = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << a;
            EXPECT_LT(e[i], 360.0f) << a;
        }
        // The angles themselves can't be compared, because several triples describe one rotation:
        // (135, 45, 90) is the same as (45, 225, 270). Rebuilding the rotation from the reported
        // angles avoids that, also at the locked pitches of 90, -90 and 270.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.02f)) << a << " -> " << e;
    }
}

TEST(MathQuaternion, EulerAnglesReturnsTheInputAwayFromGimbalLock) {
    const Vector3 angles[] = {{30, 45, 60}, {-30, 200, 10}, {10, -170, -95}, {-89, 20, 30}};
    for (const Vector3& a : angles) {
        Vector3 e = Quaternion::Euler(a).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Reported angles lie in [0, 360), so an input of -30 comes back as 330. DeltaAngle
            // compares them modulo 360. Each input here has its x between -90 and 90, so the same
            // triple is expected back.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], a[i]), 0.0f, 0.01f) << a << " -> " << e;
        }
    }
    // Locked at x = 90: only y - z is defined, and it is reported in y.
    Vector3 locked = Quaternion::Euler(90, 30, 40).EulerAngles();
    // Here y - z is 30 - 40 = -10, which wraps to 350, and z is reported as 0.
    EXPECT_TRUE(Near(locked, {90, 350, 0}, 0.01f)) << locked;
}

TEST(MathQuaternion, LookRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()),
                             Quaternion::AngleAxis(90, Vector3::Up())));

    Vector3 forward{1, 2, -3};
    Vector3 up{0, 1, 1};
    Quaternion q = Quaternion::LookRotation(forward, up);
    EXPECT_TRUE(Near(q * Vector3::Forward(), forward.Normalized()));
    Vector3 newUp = q * Vector3::Up();
    // Three checks fix the new up vector: it is perpendicular to forward, it lies in the plane
    // spanned by forward and up, and it is on up's side. The first two alone would also accept the
    // upside-down result.
    EXPECT_NEAR(Vector3::Dot(newUp, forward), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(newUp, Vector3::Cross(forward, up)), 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(newUp, up), 0.0f);

    // Forward parallel to up: still a unit rotation pointing +z along forward.
    for (Vector3 vertical : {Vector3::Up(), Vector3::Down()}) {
        Quaternion v = Quaternion::LookRotation(vertical);
        // With forward along the default up, their cross product is zero and gives no sideways
        // axis. The roll is therefore left open, and only the unit length and the forward
        // direction are checked.
        EXPECT_NEAR(Quaternion::Dot(v, v), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(v * Vector3::Forward(), vertical)) << vertical;
    }
}

TEST(MathQuaternion, HeadingTimesOffsetAimsTheLight) {
    const Quaternion offset = Quaternion::Euler(50, 0, 0);
    // Tilting forward by 50 degrees about the right axis gives (0, -sin 50, cos 50); the heading
    // then turns only the flat part.
    const float down = std::sin(50 * Mathf::Deg2Rad);
    const float flat = std::cos(50 * Mathf::Deg2Rad);
    auto lightFor = [&](Vector3 cameraForward) {
        // Dropping y keeps the camera's pitch out of the heading. For a camera looking straight
        // down this leaves a zero vector, which stays zero when normalized and makes LookRotation
        // return the identity, so the light falls back to the plain offset.
        Vector3 heading{cameraForward.x, 0, cameraForward.z};
        Quaternion h = Quaternion::LookRotation(heading.Normalized(), Vector3::Up());
        return (h * offset) * Vector3::Forward();
    };
    EXPECT_TRUE(Near(lightFor({0, -0.4f, 2}), {0, -down, flat}));               // heading north
    EXPECT_TRUE(Near(lightFor({3, -1, 0}), {flat, -down, 0}));                  // heading east
    EXPECT_TRUE(Near(lightFor(Vector3::Down()), offset * Vector3::Forward()));  // straight down
    EXPECT_TRUE(Near(lightFor(Vector3::Down()), {0, -down, flat}));
}

TEST(MathQuaternion, FromToRotationMapsFromOntoTo) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // The third pair has equal directions and different lengths. The last three are opposite,
    // where the cross product is zero and the half turn needs an axis chosen some other way,
    // including when the vectors lie along y or on a diagonal.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 2}, {0, 0, 5}},
        {{0, 0, 1}, {0, 0, -1}}, {{0, 3, 0}, {0, -1, 0}},    {{1, 1, 0}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-4f))
            << c.from << " -> " << c.to;
    }
    // The shortest arc: about the axis perpendicular to both, by the angle between them.
    Quaternion q = Quaternion::FromToRotation({0, 0, 1}, {1, 0, 1});
    // Mapping one vector onto another still allows extra twist about the target; comparing the
    // whole rotation rules that out.
    EXPECT_TRUE(SameRotation(q, Quaternion::AngleAxis(45, Vector3::Up())));
}

TEST(MathQuaternion, SlerpAndLerp) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    // Unclamped, t = 2 carries on past b by the same 90 degrees, to 180; the clamped call above
    // stops at b.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f),
                             Quaternion::AngleAxis(180, Vector3::Up())));
    // -b is the same rotation: the blend still takes the short way.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    Quaternion lerped = Quaternion::Lerp(a, negB, 0.5f);
    // The plain average of these two quaternions, once negB is flipped, has length cos 22.5 =
    // 0.924, so its dot would be about 0.854. A value of 1 shows that Lerp normalizes its result.
    EXPECT_NEAR(Quaternion::Dot(lerped, lerped), 1.0f, 1e-5f);
    // Lerp and Slerp agree at the midpoint by symmetry, which is why t = 0.5 can be compared with
    // an exact 45 degrees.
    EXPECT_TRUE(SameRotation(lerped, Quaternion::AngleAxis(45, Vector3::Up())));
}

TEST(MathQuaternion, AngleAndRotateTowards) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 100, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(a, a), 0.0f);
    // The limit is in degrees: 10 + 30 = 40. The next call allows 500, more than the 90 that
    // separate them, and must stop at b.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 500), b));
}

TEST(MathQuaternion, ToAngleAxisRoundTrip) {
    Vector3 axis{1, -2, 2};
    Quaternion q = Quaternion::AngleAxis(75, axis);
    float angle = 0;
    Vector3 outAxis;
    q.ToAngleAxis(angle, outAxis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    EXPECT_TRUE(Near(outAxis, axis.Normalized(), 1e-5f));

    // No rotation has no definite axis, so only its length is checked: callers still get a usable
    // unit vector.
    Quaternion::Identity().ToAngleAxis(angle, outAxis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(outAxis.Magnitude(), 1.0f, 1e-6f);
}

TEST(MathQuaternion, EqualityTreatsNegatedAsSame) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_TRUE(q == negated);
    // Equality compares rotations, ExactlyEquals compares components. The next check keeps the
    // tolerance of equality from swallowing a difference of one degree.
    EXPECT_FALSE(Quaternion::ExactlyEquals(q, negated));
    EXPECT_TRUE(q != Quaternion::Euler(10, 20, 31));
    // A zero quaternion can't be divided by its length; it normalizes to the identity.
    EXPECT_TRUE(Quaternion::Normalize({0, 0, 0, 0}) == Quaternion::Identity());
    Quaternion n = Quaternion{1, 2, 3, 4}.Normalized();
    EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
