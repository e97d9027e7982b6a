/*
 * Checks the Spline component against geometry that can be worked out by hand: lengths, positions
 * and frames by percent, projection of outside points, and travel by distance. A test fills in the
 * public fields, calls RebuildImmediate, and then asks its questions of the samples that build
 * produced. The order matters, because the queries answer from the last build and not from the
 * object's present transform. Where a curve has no simple formula, one query is checked against
 * another, such as Travel against CalculateLength or Project against Evaluate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Spaces the points evenly in the xz plane, from (radius, 0, 0) towards +z. The first point is not
// repeated at the end, so the path has to be closed to join up. With a count of 16 the step is
// 22.5 degrees, and point 4 lies at (0, 0, radius). A count of 0 skips the loop, and with it the
// division, and gives an empty list.
std::vector<Vector3> Circle(float radius, int count) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        // kPi is a double, so the whole product is one too and the division by count keeps its
        // fraction.
        const double angle = 2 * kPi * i / count;
        points.push_back({static_cast<float>(radius * std::cos(angle)), 0.0f,
                          static_cast<float>(radius * std::sin(angle))});
    }
    return points;
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class SplineTest : public ::testing::Test {
protected:
    // Puts the spline on a new object without a parent or a changed transform, so tests can give
    // expected world positions in the same numbers as the points. The fields must be set before
    // RebuildImmediate, which reads them. Every call makes its own object, so a test can hold
    // several splines at once.
    Spline& Make(std::vector<Vector3> points, SplineType type = SplineType::Linear,
                 bool closed = false, float spacing = 0.1f) {
        Spline& spline = SceneObject::Create("path").Add<Spline>();
        spline.points = std::move(points);
        spline.type = type;
        spline.closed = closed;
        spline.sampleSpacing = spacing;
        spline.RebuildImmediate();
        return spline;
    }

    // GoogleTest builds a new fixture for each test, so the engine exists before the body creates
    // its first object and lasts until the body has ended.
    Engine engine;
};

TEST_F(SplineTest, LengthsOfStraightBentAndRoundPaths) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        SplineType type;
        bool closed;
        double length;
        double tolerance;
    };
    const Case cases[] = {
        {"uneven straight line",
         {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}},
         SplineType::Linear,
         false,
         4,
         1e-5},
        {"corner kept", {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}}, SplineType::Linear, false, 5, 1e-5},
        {"curve through evenly spaced collinear points",
         {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}},
         SplineType::CatmullRom,
         false,
         6,
         1e-4},
        {"closed square",
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
         SplineType::Linear,
         true,
         8,
         1e-5},
        {"closed square listing its first point again",
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 0}},
         SplineType::Linear,
         true,
         8,
         1e-5},
        // A uniform curve through 16 points of a circle bulges a little: within 0.2%.
        {"circle of radius 5", Circle(5, 16), SplineType::CatmullRom, true, 2 * kPi * 5,
         2 * kPi * 5 * 2e-3},
    };
    for (const Case& c : cases) {
        Spline& spline = Make(c.points, c.type, c.closed);
        EXPECT_NEAR(spline.Length(), c.length, c.tolerance) << c.name;
        // For closed cases this also pins down that an end percent of 1 means the full way round.
        // Wrapped to 0, it would give a length of 0.
        EXPECT_NEAR(spline.CalculateLength(0, 1), spline.Length(), 1e-9) << c.name;
        // A lower bound: at the default spacing of 0.1 a path needs at least length / 0.1 samples.
        // The cast drops the fraction, so the circle's 31.4159 asks for 314.
        EXPECT_GE(spline.SampleCount(), static_cast<std::size_t>(c.length / 0.1)) << c.name;
    }
}

TEST_F(SplineTest, CirclePassesThroughItsPointsAtTheirRadius) {
    Spline& spline = Make(Circle(5, 16), SplineType::CatmullRom, true);
    // The circle's points lie 0.0625 apart in percent, so steps of 0.05 land mostly between them,
    // where the curve is interpolated. Summing 0.05 rounds, but an extra pass close to 1 would do
    // no harm, since the closed path is back at its start there.
    for (double percent = 0; percent < 1; percent += 0.05) {
        const SplineSample s = spline.Evaluate(percent);
        // The circle is centred on the origin, so a position doubles as its radius vector: its
        // magnitude is the radius, and its dot product with a tangent is 0.
        EXPECT_NEAR(s.position.Magnitude(), 5.0f, 0.02f) << percent;
        EXPECT_NEAR(Vector3::Dot(s.forward, s.position.Normalized()), 0.0f, 0.02f)
            << "forward runs along the circle at " << percent;
    }
    ExpectNear(spline.Evaluate(0).position, {5, 0, 0}, 1e-4f, "starts at the first point");
    // A quarter of 16 points is point 4, at 90 degrees.
    ExpectNear(spline.Evaluate(0.25).position, {0, 0, 5}, 1e-3f, "a quarter round");
}

TEST_F(SplineTest, PercentIsProportionalToArcLength) {
    // Segments of 1 and 3: a quarter of the way is the end of the short one.
    Spline& spline = Make({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    ExpectNear(spline.Evaluate(0.25).position, {1, 0, 0}, 1e-5f, "0.25");
    // 0.625 of the length 4 is x = 2.5. Counted by points instead, 0.625 would be 1.25 segments
    // and give x = 1.75, so this case tells the two readings apart.
    ExpectNear(spline.Evaluate(0.625).position, {2.5f, 0, 0}, 1e-5f, "0.625");

    Spline& curve = Make({{0, 0, 0}, {3, 0, 1}, {4, 0, 5}, {9, 0, 6}}, SplineType::CatmullRom);
    // Each eighth of the percent range, measured along the curve in fine steps, is an eighth
    // of the length.
    for (int eighth = 0; eighth < 8; ++eighth) {
        double arc = 0;
        for (int step = 0; step < 50; ++step) {
            // q is computed by the same expression as the next step's p, so the 50 chords join
            // without gaps. The last q of the last eighth is (7 + 1) / 8 = 1, the end of the path.
            const double p = (eighth + step / 50.0) / 8, q = (eighth + (step + 1) / 50.0) / 8;
            arc += Vector3::Distance(curve.Evaluate(p).position, curve.Evaluate(q).position);
        }
        // Chords cut slightly inside a curve, so the sum falls a little short; the half percent
        // allowed covers that.
        EXPECT_NEAR(arc, curve.Length() / 8, curve.Length() / 8 * 0.005) << "eighth " << eighth;
    }
}

TEST_F(SplineTest, EvaluateGivesEndsMiddleAndFrameAndClampsOpenPaths) {
    Spline& spline = Make({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, SplineType::CatmullRom);
    struct Case {
        double percent;
        Vector3 position;
        // The sample reports the percent after clamping: -0.5 comes back as 0 and 1.5 as 1.
        double reportedPercent;
    };
    const Case cases[] = {{0, {0, 0, 0}, 0},    {0.5, {0, 0, 5}, 0.5}, {1, {0, 0, 10}, 1},
                          {-0.5, {0, 0, 0}, 0}, {1.5, {0, 0, 10}, 1},  {0.3, {0, 0, 3}, 0.3}};
    for (const Case& c : cases) {
        // Declared inside the loop so that values left from an earlier case cannot satisfy the
        // checks. This is the overload that fills a sample given by the caller.
        SplineSample s;
        spline.Evaluate(c.percent, s);
        const std::string what = "percent " + std::to_string(c.percent);
        ExpectNear(s.position, c.position, 1e-4f, what);
        EXPECT_DOUBLE_EQ(s.percent, c.reportedPercent) << what;
        // The path runs along +z and its object is unrotated, so the frame equals the world axes
        // and the rotation is the identity.
        ExpectNear(s.forward, Vector3::Forward(), 1e-5f, what);
        ExpectNear(s.up, Vector3::Up(), 1e-5f, what);
        ExpectNear(s.right, Vector3::Right(), 1e-5f, what);
        EXPECT_EQ(s.rotation, Quaternion::Identity()) << what;
    }
}

TEST_F(SplineTest, FrameFollowsTheObjectsUpAndTurnsWithThePath) {
    // Along +x with the object's up: right = Cross(up, forward) points to -z.
    Spline& flat = Make({{0, 0, 0}, {4, 0, 0}});
    const SplineSample s = flat.Evaluate(0.5);
    ExpectNear(s.right, {0, 0, -1}, 1e-5f, "right along +x");
    // The sample holds its frame twice, as axis vectors and as a rotation. Two matching axes are
    // enough to tie them together, as the third follows from those.
    ExpectNear(s.rotation * Vector3::Forward(), s.forward, 1e-5f, "rotation carries forward");
    ExpectNear(s.rotation * Vector3::Up(), s.up, 1e-5f, "rotation carries up");

    // An object rolled 30 degrees about its forward gives its paths that roll.
    SceneObject& rolled = SceneObject::Create("rolled");
    // Set before the build, which takes the object's up from the transform. The path runs along
    // the roll's own axis, so the roll changes up and leaves forward alone.
    rolled.GetTransform().SetRotation(Quaternion::Euler(0, 0, 30));
    Spline& tilted = rolled.Add<Spline>();
    tilted.points = {{0, 0, 0}, {0, 0, 4}};
    tilted.RebuildImmediate();
    ExpectNear(tilted.Evaluate(0.5).up, rolled.GetTransform().Up(), 1e-5f, "rolled up");

    // A slope keeps up perpendicular to forward.
    Spline& slope = Make({{0, 0, 0}, {0, 3, 4}});
    const SplineSample up = slope.Evaluate(0.5);
    ExpectNear(up.forward, {0, 0.6f, 0.8f}, 1e-5f, "slope forward");
    // The step (0, 3, 4) has length 5, so forward is (0, 0.6, 0.8). Taking the part along forward
    // out of the object's up leaves (0, 0.64, -0.48), which normalizes to (0, 0.8, -0.6).
    ExpectNear(up.up, {0, 0.8f, -0.6f}, 1e-5f, "slope up");
}

TEST_F(SplineTest, ClosedPathsWrapPercents) {
    Spline& square = Make({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, SplineType::Linear, true);
    ExpectNear(square.Evaluate(1.25).position, square.Evaluate(0.25).position, 1e-5f, "1.25");
    // The perimeter is 8, so -0.25 wraps to 0.75, 6 units along, which is the corner (0, 0, 2).
    // Clamping would give the first point instead.
    ExpectNear(square.Evaluate(-0.25).position, square.Evaluate(0.75).position, 1e-5f, "-0.25");
    ExpectNear(square.Evaluate(1).position, {0, 0, 0}, 1e-5f, "the end is the start");
    EXPECT_DOUBLE_EQ(square.Evaluate(1.25).percent, 0.25);
}

TEST_F(SplineTest, ProjectFindsTheNearestPointAndClampsBeyondTheEnds) {
    Spline& spline = Make({{0, 0, 0}, {0, 0, 10}});
    struct Case {
        const char* name;
        Vector3 point;
        // Percents that limit where the answer may lie. The point at z = 4 is nearest to 0.4, but
        // a range of 0.6 to 0.9 moves the answer to 0.6. The limits may come in either order.
        double from, to;
        double percent;
    };
    const Case cases[] = {
        {"beside the middle", {2, 1, 4}, 0, 1, 0.4},
        {"before the start", {3, 0, -5}, 0, 1, 0},
        {"past the end", {-3, 2, 15}, 0, 1, 1},
        {"outside the allowed range", {1, 0, 4}, 0.6, 0.9, 0.6},
        {"range given backwards", {1, 0, 9.5f}, 0.9, 0.6, 0.9},
        {"inside the range", {1, 0, 7}, 0.6, 0.9, 0.7},
    };
    for (const Case& c : cases) {
        const SplineSample s = spline.Project(c.point, c.from, c.to);
        EXPECT_NEAR(s.percent, c.percent, 1e-6) << c.name;
        ExpectNear(s.position, spline.Evaluate(c.percent).position, 1e-5f, c.name);
    }

    Spline& curve = Make({{0, 0, 0}, {3, 0, 1}, {4, 0, 5}, {9, 0, 6}}, SplineType::CatmullRom);
    for (double p : {0.1, 0.37, 0.62, 0.9}) {
        const SplineSample on = curve.Evaluate(p);
        // The offset is at right angles to forward, so the nearest point on the curve stays at p
        // as long as the offset is small next to the bend's radius.
        const SplineSample back = curve.Project(on.position + on.right * 0.3f + on.up * 0.5f);
        EXPECT_NEAR(back.percent, p, 0.002) << "a point beside the curve at " << p;
    }
}

TEST_F(SplineTest, TravelMovesByWorldDistanceAndStopsAtOpenEnds) {
    Spline& open = Make({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}});
    Spline& loop = Make({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, SplineType::Linear, true);
    struct Case {
        const char* name;
        const Spline* spline;
        double percent;
        float distance;
        int direction;
        // Worked from lengths of 10 for the open path and 8 for the loop. Forward 3 from 0.2 is
        // 0.2 + 0.3 = 0.5; on the loop 1.6 is 0.2 of the way, so 0.9 goes to 1.1 and wraps to 0.1.
        double expected;
    };
    const Case cases[] = {
        {"forward", &open, 0.2, 3, 1, 0.5},
        {"backward", &open, 0.5, 3, -1, 0.2},
        {"stops at the end", &open, 0.9, 5, 1, 1},
        {"stops at the start", &open, 0.1, 5, -1, 0},
        {"no direction stays", &open, 0.3, 5, 0, 0.3},
        {"loop wraps forward", &loop, 0.9, 1.6f, 1, 0.1},
        {"loop wraps backward", &loop, 0.1, 1.6f, -1, 0.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.spline->Travel(c.percent, c.distance, c.direction), c.expected, 1e-6)
            << c.name;
    }
    // The direction can also be given as an enum value. 0.2 - 0.3 falls below 0, so travel stops
    // at the start.
    EXPECT_NEAR(open.Travel(0.2, 3, SplineDirection::Backward), 0, 1e-9);
}

TEST_F(SplineTest, CalculateLengthInEitherOrderMatchesTravel) {
    Spline& line = Make({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    EXPECT_NEAR(line.CalculateLength(0.25, 0.75), 2, 1e-6);
    EXPECT_NEAR(line.CalculateLength(0.75, 0.25), 2, 1e-6);
    EXPECT_NEAR(line.CalculateLength(-1, 2), 4, 1e-6) << "percents clamp first";

    Spline& curve = Make({{0, 0, 0}, {3, 0, 1}, {4, 0, 5}, {9, 0, 6}}, SplineType::CatmullRom);
    // The straight lines between these points already add up to about 12.4, so 2.5 from 0.3 stays
    // short of the end and no clamping hides an error.
    const double to = curve.Travel(0.3, 2.5f, 1);
    EXPECT_NEAR(curve.CalculateLength(0.3, to), 2.5, 1e-5);
    EXPECT_NEAR(curve.CalculateLength(to, 0.3), 2.5, 1e-5);
}

TEST_F(SplineTest, PathsWithoutLengthAnswerTheirOnePoint) {
    SceneObject& holder = SceneObject::Create("holder");
    // Moves the parent off the origin, so that a result left in local space would fail. The point
    // (1, 0, 0) becomes (4, 1, 2), and a path without points answers with the object's own
    // position.
    holder.GetTransform().SetPosition({3, 1, 2});
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        Vector3 expected;
    };
    const Case cases[] = {
        {"no points", {}, {3, 1, 2}},
        {"one point", {{1, 0, 0}}, {4, 1, 2}},
        {"the same point twice", {{0, 0, 1}, {0, 0, 1}}, {3, 1, 3}},
    };
    for (const Case& c : cases) {
        for (bool closed : {false, true}) {
            Spline& spline = SceneObject::Create(c.name, &holder).Add<Spline>();
            spline.points = c.points;
            spline.closed = closed;
            spline.RebuildImmediate();
            EXPECT_EQ(spline.Length(), 0) << c.name;
            ExpectNear(spline.Evaluate(0.7).position, c.expected, 1e-5f, c.name);
            ExpectNear(spline.Project({9, 9, 9}).position, c.expected, 1e-5f, c.name);
            EXPECT_EQ(spline.Evaluate(0.7).rotation, Quaternion::Identity()) << c.name;
            // With a length of 0 a distance cannot be turned into a percent, so the percent has to
            // come back unchanged, neither moved to an end nor turned into NaN.
            EXPECT_EQ(spline.Travel(0.4, 5, 1), 0.4) << c.name;
            EXPECT_EQ(spline.CalculateLength(0, 1), 0) << c.name;
        }
    }
}

TEST_F(SplineTest, SamplesAreInWorldSpaceAsOfTheLastBuild) {
    SceneObject& island = SceneObject::Create("island");
    island.GetTransform().SetPosition({10, 0, 0});
    island.GetTransform().SetLocalScale({2, 2, 2});
    Spline& spline = island.Add<Spline>();
    spline.points = {{0, 0, 0}, {0, 0, 5}};
    spline.RebuildImmediate();
    // The scale of 2 doubles the local length of 5, so distances and lengths are in world units.
    EXPECT_NEAR(spline.Length(), 10, 1e-5);
    ExpectNear(spline.Evaluate(1).position, {10, 0, 10}, 1e-5f, "scaled end");

    island.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(spline.Evaluate(1).position, {10, 0, 10}, 1e-5f, "not rebuilt yet");
    spline.RebuildImmediate();
    ExpectNear(spline.Evaluate(1).position, {0, 0, 10}, 1e-5f, "rebuilt");
}

TEST_F(SplineTest, UnusableSampleSpacingIsReportedAndReplaced) {
    // NaN compares false with every number, so a check written as spacing <= 0 would let it
    // through; it needs a case of its own.
    for (float spacing : {0.0f, -1.0f, std::nanf("")}) {
        // Has to exist before Make, because the build inside it logs the error. A new capture for
        // each pass starts the count at zero.
        LogCapture log;
        Spline& spline = Make({{0, 0, 0}, {0, 0, 2}}, SplineType::Linear, false, spacing);
        EXPECT_EQ(log.Count(LogLevel::Error, "sampleSpacing must be a number above 0"), 1u)
            << spacing;
        EXPECT_NEAR(spline.Length(), 2, 1e-5) << spacing;
        // 21 samples over a length of 2 make 20 steps of 0.1, which is the spacing used in place
        // of the bad one.
        EXPECT_EQ(spline.SampleCount(), 21u) << spacing;
    }
}

}  // namespace
}  // namespace engine
