/*
 * Checks a solver that aims a projectile with a fixed ground speed at a moving target, along with
 * its zero test and its quadratic solver. A table of cases compares the solver's outputs with
 * expected numbers and then puts them back into the equations of motion. Cases without an arc must
 * return false and zero all outputs. The last test flies a solved arc in the engine, frame by
 * frame, and records how close the projectile gets to a walking target and how high it rises.
 */
#include "framework/helpers/Trajectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "tests/engine/data/DataFixture.h"

namespace {

using engine::Vector3;

constexpr float kInf = std::numeric_limits<float>::infinity();

// One table row: the solver's inputs, whether an arc exists, and the expected results. Where
// solved is false, the values after it are filler that the test does not compare.
struct ArcCase {
    const char* name;
    Vector3 from;
    // Speed across the ground only; the vertical part of the launch velocity comes on top.
    float speed;
    Vector3 target;
    Vector3 targetVelocity;
    // Height at half the flight time, measured from the higher of launch and meeting point. If
    // those two differ in height, the highest point falls at another moment:
    // ClimbingTargetMeetsHigher is at 2 after 1 second and tops out at 2.25 after 1.5 seconds.
    float peakOffset;
    bool solved;
    float time;  // expected flight time, for solved cases
    Vector3 impact;
    Vector3 fireVelocity;
    // A result of the solver, not an input; a positive value pulls down.
    float gravity;
};

// gtest finds this overload by the argument's type and prints the case name in place of the raw
// bytes.
void PrintTo(const ArcCase& c, std::ostream* out) {
    *out << c.name;
}

const ArcCase kArcCases[] = {
    {"StandingTarget",
     {0, 0, 0},
     10,
     {0, 0, -5},
     {0, 0, 0},
     3,
     true,
     0.5f,
     {0, 0, -5},
     {0, 24, -10},
     96},
    {"ApproachingTarget",
     {0, 0, 0},
     7,
     {0, 0, 8},
     {0, 0, -2.1f},
     2,
     true,
     0.87913f,
     {0, 0, 6.15383f},
     {0, 9.1002f, 7},
     20.7021f},
    // Meeting point above the launch point: the peak is 1 above the meeting point (y = 5).
    {"HigherTargetPeaksAboveTheTarget",
     {0, 0, 0},
     4,
     {8, 4, 0},
     {0, 0, 0},
     1,
     true,
     2,
     {8, 4, 0},
     {4, 8, 0},
     6},
    // The target climbs while it walks: its vertical velocity moves the meeting point up.
    {"ClimbingTargetMeetsHigher",
     {0, 0, 0},
     5,
     {0, 0, 10},
     {0, 1, 0},
     0,
     true,
     2,
     {0, 2, 10},
     {0, 3, 5},
     2},
    {"TargetStandingOnTheLaunchPoint", {1, 0, 1}, 10, {1, 3, 1}, {0, 0, 0}, 2, false, 0, {}, {}, 0},
    {"TargetRunningAwayFasterThanTheProjectile",
     {0, 0, 0},
     5,
     {0, 0, 10},
     {0, 0, 6},
     2,
     false,
     0,
     {},
     {},
     0},
    {"TargetGroundSpeedEqualToProjectileSpeed",
     {0, 0, 0},
     5,
     {0, 0, 10},
     {3, 0, 4},
     2,
     false,
     0,
     {},
     {},
     0},
    {"ZeroGroundSpeedAtAStandingTarget",
     {0, 0, 0},
     0,
     {0, 0, 10},
     {0, 0, 0},
     2,
     false,
     0,
     {},
     {},
     0},
    {"ZeroGroundSpeedAtATargetPassingBy",
     {0, 0, 0},
     0,
     {5, 0, 10},
     {0, 0, -3},
     2,
     false,
     0,
     {},
     {},
     0},
    {"NegativeGroundSpeed", {0, 0, 0}, -10, {0, 0, -5}, {0, 0, 0}, 3, false, 0, {}, {}, 0},
    {"NaNGroundSpeed", {0, 0, 0}, std::nanf(""), {0, 0, -5}, {0, 0, 0}, 3, false, 0, {}, {}, 0},
    {"InfiniteTargetVelocity", {0, 0, 0}, 10, {0, 0, -5}, {0, kInf, 0}, 3, false, 0, {}, {}, 0},
    // The arc's numbers do not fit a float: infinity must not reach the caller.
    {"PeakTooHighForAFloat", {0, 0, 0}, 10, {0, 0, -5}, {0, 0, 0}, 3e38f, false, 0, {}, {}, 0},
};

class TrajectoryArc : public ::testing::TestWithParam<ArcCase> {};

TEST_P(TrajectoryArc, SolvesOrReportsNoArcWithZeroedOutputs) {
    const ArcCase& c = GetParam();
    // The outputs start at 9, so one that the solver leaves untouched cannot pass for a zeroed
    // one.
    Vector3 fire{9, 9, 9};
    float gravity = 9;
    Vector3 impact{9, 9, 9};
    const bool solved = trj::solve_ballistic_arc_lateral(
        c.from, c.speed, c.target, c.targetVelocity, c.peakOffset, fire, gravity, impact);
    ASSERT_EQ(solved, c.solved);
    if (!c.solved) {
        EXPECT_TRUE(Vector3::ExactlyEquals(fire, Vector3::Zero()));
        EXPECT_EQ(gravity, 0.0f);
        EXPECT_TRUE(Vector3::ExactlyEquals(impact, Vector3::Zero()));
        return;
    }
    constexpr float tol = 2e-3f;
    EXPECT_NEAR(impact.x, c.impact.x, tol);
    EXPECT_NEAR(impact.y, c.impact.y, tol);
    EXPECT_NEAR(impact.z, c.impact.z, tol);
    EXPECT_NEAR(fire.x, c.fireVelocity.x, tol);
    EXPECT_NEAR(fire.y, c.fireVelocity.y, tol);
    EXPECT_NEAR(fire.z, c.fireVelocity.z, tol);
    EXPECT_NEAR(gravity, c.gravity, 1e-2f);

    // The arc itself: across the ground at the given speed, at the peak halfway, at the
    // meeting point at the end.
    const float t = c.time;
    // The upward speed is left out: StandingTarget fires at (0, 24, -10), which is 10 across the
    // ground.
    EXPECT_NEAR(std::hypot(fire.x, fire.z), c.speed, tol);
    const auto heightAt = [&](float s) { return c.from.y + fire.y * s - 0.5f * gravity * s * s; };
    // For HigherTargetPeaksAboveTheTarget at 1 second: 8 * 1 - 0.5 * 6 * 1 = 5, which is the
    // meeting height 4 plus the offset 1.
    EXPECT_NEAR(heightAt(t * 0.5f), std::max(c.from.y, impact.y) + c.peakOffset, tol);
    EXPECT_NEAR(heightAt(t), impact.y, tol);
    EXPECT_NEAR(c.from.x + fire.x * t, impact.x, tol);
    EXPECT_NEAR(c.from.z + fire.z * t, impact.z, tol);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(trj, TrajectoryArc, ::testing::ValuesIn(kArcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(trj, IsZeroExcludesItsBounds) {
    EXPECT_FALSE(trj::IsZero(1e-9));
    EXPECT_FALSE(trj::IsZero(-1e-9));
    EXPECT_TRUE(trj::IsZero(5e-10));
    EXPECT_TRUE(trj::IsZero(-5e-10));
    EXPECT_TRUE(trj::IsZero(0));
}

TEST(trj, SolveQuadricCountsRootsLargerFirst) {
    double s0 = 0;
    double s1 = 0;
    // (t - 3)(t + 1) = t^2 - 2t - 3
    EXPECT_EQ(trj::SolveQuadric(1, -2, -3, s0, s1), 2);
    EXPECT_DOUBLE_EQ(s0, 3);
    EXPECT_DOUBLE_EQ(s1, -1);
    // (t - 2)^2
    EXPECT_EQ(trj::SolveQuadric(1, -4, 4, s0, s1), 1);
    EXPECT_DOUBLE_EQ(s0, 2);
    // A missing root is set to NaN, so the -1 from the previous call does not linger.
    EXPECT_TRUE(std::isnan(s1));
    EXPECT_EQ(trj::SolveQuadric(1, 0, 1, s0, s1), 0);
    EXPECT_TRUE(std::isnan(s0));
    EXPECT_TRUE(std::isnan(s1));
    // Not a quadratic: the divisions by zero leave no usable root, which callers reject.
    EXPECT_EQ(trj::SolveQuadric(0, 2, 1, s0, s1), 2);
    // The count above is 2 although neither root is a number, so the count alone does not show
    // that a root can be used.
    EXPECT_TRUE(std::isnan(s0));
    EXPECT_TRUE(std::isnan(s1));
}

// Flies a projectile along the solved arc frame by frame at a target that walks meanwhile,
// as the archers do.
class ArcWalker : public engine::Component {
public:
    // In units per second; the launcher also reads it to predict where the target will be.
    Vector3 velocity;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("velocity", velocity);
    }
    void Tick() override { GetTransform().Translate(velocity * engine::Time::DeltaTime()); }
};

// Solves the arc once in Begin and then flies it without steering, so it only comes close if the
// solver predicted the target's walk correctly.
class ArcLauncher : public engine::Component {
public:
    float lateralSpeed = 0;
    float maxHeightOffset = 0;
    // Filled from the path "/Soldier" in the test's JSON.
    engine::Ref<ArcWalker> target;

    bool solved = false;
    Vector3 impact;
    // The extreme start values of this field and the next give way to the first measured frame.
    float closest = std::numeric_limits<float>::max();
    float highest = -std::numeric_limits<float>::max();

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("lateralSpeed", lateralSpeed);
        v.Field("maxHeightOffset", maxHeightOffset);
        v.Field("target", target);
    }
    void Begin() override {
        solved = trj::solve_ballistic_arc_lateral(
            GetTransform().Position(), lateralSpeed, target->GetTransform().Position(),
            target->velocity, maxHeightOffset, velocity_, gravity_, impact);
    }
    void Tick() override {
        // Without an arc the object stays where it is and closest keeps its huge start value.
        if (!solved) return;
        const float dt = engine::Time::DeltaTime();
        // Exact for a constant acceleration, so only the frame spacing limits the miss.
        Vector3 step = velocity_ * dt;
        // Gravity's share of this frame's path, added to the distance covered at the speed the
        // frame began with.
        step.y -= 0.5f * gravity_ * dt * dt;
        GetTransform().Translate(step);
        // Lowered only after the step, which counts from the speed at the start of the frame;
        // doing it earlier would count gravity twice over.
        velocity_.y -= gravity_ * dt;
        const Vector3 here = GetTransform().Position();
        highest = std::max(highest, here.y);
        // Depending on which component ticks first, the target may not have moved yet in this
        // frame.
        closest = std::min(closest, Vector3::Distance(here, target->GetTransform().Position()));
    }

private:
    Vector3 velocity_;
    float gravity_ = 0;
};

RB_REGISTER_COMPONENT(ArcWalker, "TrajectoryTestWalker");
RB_REGISTER_COMPONENT(ArcLauncher, "TrajectoryTestLauncher");

TEST(trjData, ProjectileFlownFrameByFrameMeetsTheWalkingTarget) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Range.json", R"({
      "name": "Range",
      "children": [
        {"name": "Archer", "transform": {"position": [0, 1, 0]},
         "components": [{"class": "TrajectoryTestLauncher", "lateralSpeed": 6,
                         "maxHeightOffset": 2, "target": "/Soldier"}]},
        {"name": "Soldier", "transform": {"position": [3, 0, 9]},
         "components": [{"class": "TrajectoryTestWalker", "velocity": [0, 0, -1.5]}]}
      ]
    })");
    engine::SceneObject& range = engine::Spawn(data.Assets().LoadTemplate("templates/Range"));
    auto& launcher = *range.Child(0).Get<ArcLauncher>();
    // Begin has run once this step is over, so solved holds the solver's answer.
    data.GetEngine().Step();
    ASSERT_TRUE(launcher.solved);
    // The frames have to cover a flight of about 1.28 seconds. Flying on past the soldier does no
    // harm, since only the smallest distance and the greatest height are kept.
    for (int frame = 0; frame < 180; ++frame)
        data.GetEngine().Step();
    // Within what target and projectile cover in one frame.
    EXPECT_LT(launcher.closest, 0.12f);
    // The soldier stands lower than the archer, so the true top comes before half time, at about
    // 3.025; the tolerance covers that and the gaps between frames.
    EXPECT_NEAR(launcher.highest, 3.0f, 0.05f) << "peak 2 above the launch point at y = 1";
}

}  // namespace
