/*
 * Exercises SplineFollower on paths made in code: movement, clamping at the ends, offset,
 * rotation, placement and tick order. A follower keeps a percent along its path; each frame moves
 * it by speed and scaled time, then writes the sampled pose to its transform. SetPercent and
 * SetDistance write that pose at once, so many checks need no frame. At 60 frames per second, a
 * speed of 3 on the 100-unit path adds 0.03 in 60 frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Soldiers on a straight 100-unit path along +x: one unit is a percent of 0.01.
class SplineFollowerTest : public ::testing::Test {
protected:
    // The engine is declared before the path and so is constructed first, which it must be for
    // this initializer to create an object.
    SplineFollowerTest() : path(SceneObject::Create("island").Add<Spline>()) {
        path.points = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
        // The points are filled in after Add, so the path is rebuilt by hand before a follower
        // samples it.
        path.RebuildImmediate();
    }

    SplineFollower& Soldier(double start, float speed) {
        SplineFollower& follower = SceneObject::Create("soldier").Add<SplineFollower>();
        // The path comes first, since SetPercent places the soldier on it at once.
        follower.spline = &path;
        follower.SetSpeed(speed);
        follower.SetPercent(start);
        return follower;
    }

    Engine engine;
    Spline& path;
};

TEST_F(SplineFollowerTest, MovesAtItsSpeedEitherWayAndStopsAtTheEnds) {
    struct Case {
        const char* name;
        double start;
        float speed;
        int frames;
        double percent;
        SplineDirection direction;
    };
    // Expected percent is start + speed * frames / 60 / 100, held within 0 to 1: 0.5 with speed 12
    // for 30 frames gives 0.56, while 0.99 with speed 6 for 60 frames would give 1.05 and stops at
    // 1.
    const Case cases[] = {
        {"forward", 0.2, 3, 60, 0.23, SplineDirection::Forward},
        {"backward", 0.5, -3, 60, 0.47, SplineDirection::Backward},
        {"forward half a second", 0.5, 12, 30, 0.56, SplineDirection::Forward},
        {"stops at the end", 0.99, 6, 60, 1, SplineDirection::Forward},
        {"stops at the start", 0.01, -6, 60, 0, SplineDirection::Backward},
        {"standing still", 0.4, 0, 60, 0.4, SplineDirection::Forward},
    };
    for (const Case& c : cases) {
        SplineFollower& soldier = Soldier(c.start, c.speed);
        engine.StepFrames(c.frames);
        EXPECT_NEAR(soldier.GetPercent(), c.percent, 1e-5) << c.name;
        EXPECT_EQ(soldier.Direction(), c.direction) << c.name;
        ExpectNear(soldier.GetTransform().Position(), {static_cast<float>(c.percent * 100), 0, 0},
                   1e-3f, c.name);
        // The sample and the transform agree here only because these soldiers have no motion
        // offset.
        ExpectNear(soldier.Result().position, soldier.GetTransform().Position(), 1e-5f, c.name);
        Destroy(soldier.Owner());
    }
}

TEST_F(SplineFollowerTest, SpeedAndDirectionFollowEachOther) {
    SplineFollower& soldier = Soldier(0.5, 2);
    soldier.SetSpeed(-4);
    EXPECT_EQ(soldier.Direction(), SplineDirection::Backward);
    soldier.SetSpeed(0);
    EXPECT_EQ(soldier.Direction(), SplineDirection::Backward) << "zero keeps the direction";
    soldier.SetDirection(SplineDirection::Forward);
    // This turns the soldier Backward, and the next line turns it Forward again without touching
    // the speed. It then moves 3 units forward in a second, though FollowSpeed still reads -3.
    soldier.SetSpeed(-3);
    soldier.SetDirection(SplineDirection::Forward);
    engine.StepFrames(60);
    EXPECT_NEAR(soldier.GetPercent(), 0.53, 1e-5) << "the direction says the way, the speed "
                                                     "how fast";
    EXPECT_FLOAT_EQ(soldier.FollowSpeed(), -3);
}

TEST_F(SplineFollowerTest, MotionOffsetLiesAlongTheSamplesRightAndUp) {
    SplineFollower& soldier = Soldier(0.25, 0);
    soldier.SetMotionOffset({0.5f, 2});
    // Along +x the path's right is -z.
    ExpectNear(soldier.GetTransform().Position(), {25, 2, -0.5f}, 1e-4f, "offset at once");

    SceneObject& ramp = SceneObject::Create("ramp");
    Spline& slope = ramp.Add<Spline>();
    // A 3-4-5 slope: the path runs along (0, 0.6, 0.8), so its up is (0, 0.8, -0.6). Half way is
    // (0, 1.5, 2), and the offset of 0.5 right and 2 up brings the soldier to (0.5, 3.1, 0.8).
    slope.points = {{0, 0, 0}, {0, 3, 4}};
    slope.RebuildImmediate();
    soldier.spline = &slope;
    // Places the soldier on the new path, with the motion offset set earlier still in force.
    soldier.SetPercent(0.5);
    ExpectNear(soldier.GetTransform().Position(),
               Vector3(0, 1.5f, 2) + Vector3(1, 0, 0) * 0.5f + Vector3(0, 0.8f, -0.6f) * 2.0f,
               1e-4f, "on a slope, up is perpendicular to the path");
}

TEST_F(SplineFollowerTest, RotationSwitches) {
    struct Case {
        const char* name;
        float speed;
        bool applyRotation;
        bool applyDirectionRotation;
        Vector3 facing;
    };
    // 45 degrees matches neither way along the path, so a rotation left alone can be told from one
    // that was written.
    const Quaternion placed = Quaternion::Euler(0, 45, 0);
    const Case cases[] = {
        {"forward faces forward", 3, true, true, {1, 0, 0}},
        {"backward faces back", -3, true, true, {-1, 0, 0}},
        {"backward without turning", -3, true, false, {1, 0, 0}},
        {"no rotation at all", -3, false, true, placed * Vector3::Forward()},
    };
    for (const Case& c : cases) {
        SplineFollower& soldier = SceneObject::Create("soldier").Add<SplineFollower>();
        soldier.GetTransform().SetRotation(placed);
        soldier.applyRotation = c.applyRotation;
        soldier.applyDirectionRotation = c.applyDirectionRotation;
        soldier.spline = &path;
        soldier.SetSpeed(c.speed);
        soldier.SetPercent(0.5);
        engine.StepFrames(3);
        ExpectNear(soldier.GetTransform().Forward(), c.facing, 1e-5f, c.name);
        ExpectNear(soldier.GetTransform().Up(), Vector3::Up(), 1e-5f, c.name);
        Destroy(soldier.Owner());
    }
}

TEST_F(SplineFollowerTest, SetPercentAndSetDistanceMoveAtOnce) {
    SplineFollower& soldier = Soldier(0, 0);
    soldier.SetDistance(25);
    EXPECT_NEAR(soldier.GetPercent(), 0.25, 1e-9);
    ExpectNear(soldier.GetTransform().Position(), {25, 0, 0}, 1e-4f, "distance");
    // 250 units on a 100-unit path would be percent 2.5.
    soldier.SetDistance(250);
    EXPECT_EQ(soldier.GetPercent(), 1) << "beyond the end clamps";
    soldier.SetPercent(-0.5);
    EXPECT_EQ(soldier.GetPercent(), 0);
    ExpectNear(soldier.CurrentSample().position, {0, 0, 0}, 1e-5f, "percent");
}

TEST_F(SplineFollowerTest, PlacedAtItsStartPercentWhenMadeAndRebuiltWithItsPath) {
    SceneObject& holder = SceneObject::Create("templates");
    // An inactive holder keeps the original dormant while its fields are set, so they are in place
    // before the copy comes to life.
    holder.SetActive(false);
    SplineFollower& original = SceneObject::Create("soldier", &holder).Add<SplineFollower>();
    original.spline = &path;
    original.startPercent = 0.3;
    // With follow off the frames below don't move the copy, so any change of place must come from
    // a rebuild.
    original.follow = false;
    SplineFollower& copy = Spawn(original);
    ExpectNear(copy.GetTransform().Position(), {30, 0, 0}, 1e-4f, "before any frame");
    engine.Step();

    path.GetTransform().SetPosition({0, 0, 7});
    // Rebuilding the path doesn't reach this follower; it stays at z 0 until its own
    // RebuildImmediate samples the path again.
    path.RebuildImmediate();
    engine.Step();
    ExpectNear(copy.GetTransform().Position(), {30, 0, 0}, 1e-4f, "not following: stays");
    copy.RebuildImmediate();
    ExpectNear(copy.GetTransform().Position(), {30, 0, 7}, 1e-4f, "re-placed on the moved path");
}

TEST_F(SplineFollowerTest, SpeedSetInAGameTickCountsInThatFrame) {
    // The army ticks in the default order and is made after the follower: were the follower to
    // tick by creation order, it would move before it was told to.
    struct Army : Component {
        SplineFollower* soldier = nullptr;
        int frame = 0;
        void Tick() override {
            // The first frame passes at speed 0 and the order comes during the second, so the
            // follower has to tick after the army to move in that same frame.
            if (++frame == 2) soldier->SetSpeed(-6);
        }
    };
    SplineFollower& soldier = Soldier(0.5, 0);
    Army& army = SceneObject::Create("army").Add<Army>();
    army.soldier = &soldier;
    engine.Step();
    EXPECT_NEAR(soldier.GetPercent(), 0.5, 1e-9);
    engine.Step();
    // 6 / 60 is 0.1 units, a percent of 0.001. The tolerance is far smaller, so a move that came
    // one frame late would show.
    EXPECT_NEAR(soldier.GetPercent(), 0.5 - 0.001, 1e-6) << "6 units/s for one 1/60 s frame";
    ExpectNear(soldier.GetTransform().Forward(), {-1, 0, 0}, 1e-5f, "turned for the leap back");
}

TEST_F(SplineFollowerTest, ScaledTimeDrivesMovement) {
    SplineFollower& soldier = Soldier(0.5, 6);
    Time::SetTimeScale(0);
    engine.StepFrames(30);
    EXPECT_NEAR(soldier.GetPercent(), 0.5, 1e-9) << "frozen";
    Time::SetTimeScale(0.5f);
    // 60 frames at half scale are half a second of game time: 6 * 0.5 = 3 units.
    engine.StepFrames(60);
    EXPECT_NEAR(soldier.GetPercent(), 0.53, 1e-5);
}

TEST_F(SplineFollowerTest, NoPathLeavesTheObjectAlone) {
    SplineFollower& soldier = SceneObject::Create("lost").Add<SplineFollower>();
    soldier.GetTransform().SetPosition({1, 2, 3});
    soldier.SetSpeed(5);
    // Without a path there is nothing to sample, so neither this call nor the frames after it may
    // write to the transform.
    soldier.SetPercent(0.5);
    engine.StepFrames(5);
    ExpectNear(soldier.GetTransform().Position(), {1, 2, 3}, 0, "unmoved");

    soldier.spline = &path;
    // From here on the fixture's path reference dangles and must not be used; the soldier's own
    // reference turns false instead.
    DestroyImmediate(path.Owner());
    engine.StepFrames(2);
    EXPECT_FALSE(soldier.spline) << "the path is gone";
    ExpectNear(soldier.GetTransform().Position(), {1, 2, 3}, 0, "still unmoved");
}

}  // namespace
}  // namespace engine
