/*
 * Checks rigid bodies through what a game sees of them: transforms, velocities and ray hits. The
 * tests build objects with a collider and a Rigidbody, change the body, and step either frames
 * through the engine or fixed steps of 0.02 s through StepPhysics. The two are not
 * interchangeable, since 60 frames of 1/60 s hold 50 physics steps. Where a free body's distance
 * is checked closely, StepPhysics is used; the flights stepped in frames have looser bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::fixtures {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FlungBodyFliesAndComesToRestOnTheGround) {
    Ground();
    SceneObject& soldier = Object("Soldier", {0, 0.5f, 0}, kSoldierLayer);
    soldier.Add<BoxCollider>();
    Rigidbody& body = soldier.Add<Rigidbody>();
    body.SetKinematic(true);
    engine.StepFrames(5);
    EXPECT_EQ(soldier.GetTransform().Position(), Vector3(0, 0.5f, 0)) << "kinematic: stays put";

    body.SetKinematic(false);
    // VelocityChange ignores the mass and shows in Velocity at once, before a step has run.
    body.AddForce({3, 4, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(body.Velocity(), Vector3(3, 4, 0));

    float highest = 0.5f;
    float lastX = 0;
    bool xGrew = true;
    // 30 frames are 0.5 s, enough to pass the top, which is reached after 4 / 9.81 = 0.41 s with
    // the centre at about 0.5 + 0.8 = 1.3.
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step();
        const Vector3 position = soldier.GetTransform().Position();
        highest = std::max(highest, position.y);
        // An equal x is accepted because frames are shorter than physics steps, so a frame can
        // pass without one.
        xGrew = xGrew && position.x >= lastX;
        lastX = position.x;
    }
    EXPECT_GT(highest, 1.2f) << "rises: 4 m/s up reaches about 0.8 m higher";
    EXPECT_TRUE(xGrew);
    EXPECT_GT(lastX, 1.0f);

    engine.StepFrames(600);
    const Vector3 rest = soldier.GetTransform().Position();
    EXPECT_NEAR(rest.y, 0.5f, 0.05f) << "a unit box rests on a face, on top of the ground";
    EXPECT_GT(rest.x, 1.5f);
    EXPECT_LT(body.Velocity().Magnitude(), 0.05f);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 0.05f);
}

TEST_F(BodyTest, VelocitySetBeforeTheBodyExistsOrWhileKinematicIsTaken) {
    SceneObject& early = SceneObject::Create("Early");
    // While the object is inactive there is no body in the world, so the component has to keep the
    // velocity and hand it over on activation.
    early.SetActive(false);
    early.Add<SphereCollider>();
    Rigidbody& earlyBody = early.Add<Rigidbody>();
    earlyBody.useGravity = false;
    earlyBody.SetVelocity({2, 0, 0});
    early.SetActive(true);

    SceneObject& late = Object("Late", {0, 0, 5});
    late.Add<SphereCollider>();
    Rigidbody& lateBody = late.Add<Rigidbody>();
    lateBody.useGravity = false;
    lateBody.SetKinematic(true);
    lateBody.SetVelocity({0, 0, 3});
    StepPhysics(5);
    EXPECT_EQ(late.GetTransform().Position(), Vector3(0, 0, 5));
    EXPECT_EQ(lateBody.Velocity(), Vector3(0, 0, 3)) << "kept while kinematic";
    lateBody.SetKinematic(false);
    StepPhysics(50);

    // The early body moves during all 5 + 50 steps, 1.1 s at speed 2. The late one moves only in
    // the last 50, 1 s at speed 3.
    EXPECT_NEAR(early.GetTransform().Position().x, 2.0f * 1.1f, 1e-3f);
    EXPECT_NEAR(late.GetTransform().Position().z, 5.0f + 3.0f * 1.0f, 1e-3f);
}

TEST_F(BodyTest, ForceModesScaleByMassOrNot) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, mass 2, push of 10 along x
    };
    // A force is divided by the mass and acts for one step: 10 / 2 * 0.02 = 0.1. An acceleration
    // leaves out the mass and gives 0.2, an impulse leaves out the time and gives 5, and a
    // velocity change leaves out both.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        SceneObject& object = Object("Pushed", {0, 0, 0});
        object.Add<SphereCollider>();
        Rigidbody& body = object.Add<Rigidbody>();
        body.mass = 2;
        body.useGravity = false;
        StepPhysics(1);  // the body takes its mass
        body.AddForce({10, 0, 0}, c.mode);
        StepPhysics(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
        // The next case starts at the same spot, where a leftover sphere would overlap the new one
        // and push it.
        DestroyImmediate(object);
    }
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    SceneObject& pusher = Object("Pusher", {-2, 0.5f, 0});
    pusher.Add<BoxCollider>();
    Rigidbody& kinematic = pusher.Add<Rigidbody>();
    kinematic.isKinematic = true;

    SceneObject& crate = Object("Crate", {0, 0.5f, 0});
    crate.Add<BoxCollider>();
    Rigidbody& dynamic = crate.Add<Rigidbody>();
    dynamic.useGravity = false;

    for (int frame = 0; frame < 120; ++frame) {
        // Unit boxes touch when their centres are 1 apart, so contact begins with the pusher at x
        // -1, after 20 frames. From then on the crate has to stay about 1 ahead; the 0.9 below
        // leaves room for a slight overlap.
        pusher.GetTransform().Translate({0.05f, 0, 0});
        engine.Step();
    }
    const float pusherX = pusher.GetTransform().Position().x;
    EXPECT_NEAR(pusherX, -2 + 0.05f * 120, 1e-4f) << "physics never moves a kinematic body";
    EXPECT_GT(crate.GetTransform().Position().x, pusherX + 0.9f) << "pushed ahead of it";
    EXPECT_GT(dynamic.Velocity().x, 0.5f);

    kinematic.MovePosition({-10, 0.5f, 0});
    engine.Step();
    EXPECT_EQ(pusher.GetTransform().Position(), Vector3(-10, 0.5f, 0));
}

TEST_F(BodyTest, ColliderOnAChildMovesWithTheBody) {
    SceneObject& root = Object("Root", {0, 5, 0});
    Rigidbody& body = root.Add<Rigidbody>();
    // The position is in world space although the arm has a parent. The box centre is at z 3, so a
    // ray coming from z 10 meets its face at 3.5.
    SceneObject& arm = Object("Arm", {0, 5, 3}, 0, &root);
    BoxCollider& box = arm.Add<BoxCollider>();
    EXPECT_EQ(box.AttachedRigidbody(), &body);
    body.useGravity = false;
    body.SetVelocity({0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-3f) << "the child's offset from the body counts";

    // Disabling the body releases the collider but leaves it in the world, so the same ray still
    // hits it. The hit still names the body from the first cast, so the null below must come from
    // the second.
    body.SetEnabled(false);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr) << "without its body a collider is static";
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(BodyTest, RestingBodySleepsAndWakesForAVelocity) {
    Ground();
    SceneObject& crate = Object("Crate", {0, 0.5f, 0});
    crate.Add<BoxCollider>();
    Rigidbody& body = crate.Add<Rigidbody>();
    // 300 frames are 5 s, long enough for a body lying still to fall asleep.
    engine.StepFrames(300);
    EXPECT_TRUE(body.IsSleeping());
    body.SetVelocity({0, 3, 0});
    EXPECT_FALSE(body.IsSleeping());
    // 0.1 s at 3 m/s lifts the crate by 0.3, less about 0.05 for gravity, so its centre ends near
    // 0.75.
    engine.StepFrames(6);
    EXPECT_GT(crate.GetTransform().Position().y, 0.6f);
}

}  // namespace
}  // namespace engine::fixtures
