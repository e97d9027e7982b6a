/*
 * Checks which contacts the physics world reports and to whom, and which layer and body settings
 * prevent them. The tests place a ground or a zone, drop a crate or move a kinematic body through,
 * attach a ContactCounter to the objects that should listen, and read its counts and the resting
 * height. Contacts are found during physics steps, so after a change to activity, layer or
 * velocity the tests step again before they read.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::fixtures {
namespace {

class ContactTest : public PhysicsTest {
protected:
    /// A unit box body held 2 units over the ground; gravity brings it down.
    Rigidbody& Crate(Vector3 position, int layer = 0) {
        // The position is the centre of the box, so a crate at y 0.5 stands on a ground whose top
        // is at 0. Callers get the body and reach the object through Owner().
        SceneObject& crate = Object("Crate", position, layer);
        crate.Add<BoxCollider>();
        return crate.Add<Rigidbody>();
    }
};

TEST_F(ContactTest, CollisionEnterAndExitComeOnceEachOnBothSides) {
    BoxCollider& ground = Ground();
    auto& groundHears = ground.Owner().Add<ContactCounter>();
    Rigidbody& crate = Crate({0, 2, 0});
    auto& crateHears = crate.Owner().Add<ContactCounter>();

    StepPhysics(200);  // falls, lands, settles and sleeps: still one contact
    EXPECT_EQ(crateHears.collisionEnters, 1);
    EXPECT_EQ(groundHears.collisionEnters, 1);
    EXPECT_EQ(crateHears.collisionExits, 0);
    EXPECT_EQ(crateHears.lastEnter.collider, &ground);
    // The ground is a collider without a body, so the crate's side names none, while the ground's
    // side names the crate's.
    EXPECT_EQ(crateHears.lastEnter.rigidbody, nullptr);
    EXPECT_EQ(groundHears.lastEnter.rigidbody, &crate);
    // The normal and the point belong to a contact, so the test ends here if there is none.
    ASSERT_GT(crateHears.lastEnter.contactCount, 0);
    EXPECT_GT(crateHears.lastEnter.Normal().y, 0.9f) << "from the ground towards the crate";
    EXPECT_LT(groundHears.lastEnter.Normal().y, -0.9f);
    EXPECT_NEAR(crateHears.lastEnter.Point().y, 0, 0.05f);
    EXPECT_LT(crateHears.lastEnter.relativeVelocity.y, -4.0f) << "it was falling at ~6 m/s";
    EXPECT_EQ(crateHears.triggerEnters, 0);

    // Setting a velocity wakes the sleeping crate. At 8 m/s it rises for about 8 / 9.81 = 0.8 s,
    // so after 20 steps, 0.4 s, it is still going up and cannot have landed again.
    crate.SetVelocity({0, 8, 0});
    StepPhysics(20);
    EXPECT_EQ(crateHears.collisionExits, 1);
    EXPECT_EQ(groundHears.collisionExits, 1);
    EXPECT_EQ(crateHears.collisionEnters, 1) << "no new contact while in the air";
}

TEST_F(ContactTest, TriggerEnterAndExitComeOnceAndNeverPush) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& zoneHears = zone.Owner().Add<ContactCounter>();

    SceneObject& runner = Object("Runner", {-3, 0, 0}, kSoldierLayer);
    SphereCollider& runnerCollider = runner.Add<SphereCollider>();
    runnerCollider.radius = 0.25f;
    runner.Add<Rigidbody>().isKinematic = true;
    auto& runnerHears = runner.Add<ContactCounter>();

    // The runner's centre goes from x -3 to 3. With its radius of 0.25 it touches the zone between
    // -1.25 and 1.25, so it starts and ends clear of it.
    for (int frame = 0; frame < 120; ++frame) {  // 6 units at 0.05 per frame: in and out
        runner.GetTransform().Translate({0.05f, 0, 0});
        engine.Step();
    }
    EXPECT_EQ(zoneHears.triggerEnters, 1);
    EXPECT_EQ(zoneHears.triggerExits, 1);
    EXPECT_EQ(zoneHears.lastTrigger, &runnerCollider);
    EXPECT_EQ(runnerHears.triggerEnters, 1);
    EXPECT_EQ(runnerHears.triggerExits, 1);
    EXPECT_EQ(runnerHears.lastTrigger, &zone);
    EXPECT_EQ(zoneHears.collisionEnters + runnerHears.collisionEnters, 0);

    // A dynamic body falls through a trigger untouched.
    Ground();
    // The mist spans y 1.75 to 2.25. The crate's underside starts at 3 and its top comes to rest
    // at 1, so it begins above the mist and has left it when it lands.
    BoxCollider& mist = Box("Mist", {5, 2, 0}, {3, 0.5f, 3});
    mist.isTrigger = true;
    Rigidbody& falling = Crate({5, 3.5f, 0});
    auto& fallingHears = falling.Owner().Add<ContactCounter>();
    StepPhysics(150);
    EXPECT_NEAR(falling.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(fallingHears.triggerEnters, 1);
    EXPECT_EQ(fallingHears.triggerExits, 1);
    EXPECT_EQ(fallingHears.collisionEnters, 1) << "the ground only";
}

TEST_F(ContactTest, DisablingOneSideTellsTheOtherItsExit) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& zoneHears = zone.Owner().Add<ContactCounter>();
    SceneObject& soldier = Object("Soldier", {0, 0, 0});
    soldier.Add<SphereCollider>();
    soldier.Add<Rigidbody>().isKinematic = true;
    auto& soldierHears = soldier.Add<ContactCounter>();
    // The soldier is created inside the zone, so the entry is reported without any movement.
    StepPhysics(2);
    ASSERT_EQ(zoneHears.triggerEnters, 1);

    soldier.SetActive(false);
    StepPhysics(2);
    EXPECT_EQ(zoneHears.triggerExits, 1);
    EXPECT_EQ(soldierHears.triggerExits, 0) << "a disabled side hears nothing";

    soldier.SetActive(true);
    StepPhysics(2);
    EXPECT_EQ(zoneHears.triggerEnters, 2);
    // The exit count stays at the 1 from the deactivation, so this second entry gets no exit. A
    // listener that pairs entries with exits has to allow for destroyed objects. The soldier's own
    // counter goes with it and is not read after this.
    Destroy(soldier);
    StepPhysics(2);
    EXPECT_EQ(zoneHears.triggerExits, 1) << "a destroyed side has no collider to name";
}

TEST_F(ContactTest, LayerMatrixStopsContactBetweenTwoLayersInBothOrders) {
    struct Case {
        int crateLayer;
        int groundLayer;
        bool lands;
    };
    const Case cases[] = {
        {kSoldierLayer, kTouchLayer, false},
        {kTouchLayer, kSoldierLayer, false},
        {kSoldierLayer, 0, true},
        {kSoldierLayer, kSoldierLayer, true},
    };
    // Set once, in one order; the query below and the first two cases use both orders.
    World().SetLayerCollision(kTouchLayer, kSoldierLayer, false);
    EXPECT_FALSE(World().LayersCollide(kSoldierLayer, kTouchLayer));
    for (const Case& c : cases) {
        BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, c.groundLayer);
        Rigidbody& crate = Crate({0, 1, 0}, c.crateLayer);
        auto& hears = crate.Owner().Add<ContactCounter>();
        StepPhysics(60);
        // The crate starts with its underside 0.5 above the ground. If stopped it rests at 0.5,
        // and if let through it falls about 7 in 60 steps, so 0.4 tells the two apart.
        const float y = crate.GetTransform().Position().y;
        EXPECT_EQ(y > 0.4f, c.lands) << c.crateLayer << " on " << c.groundLayer << ": y " << y;
        EXPECT_EQ(hears.collisionEnters, c.lands ? 1 : 0);
        DestroyImmediate(crate.Owner());
        // A ground left behind would catch the next case's crate at the same place.
        DestroyImmediate(ground.Owner());
    }

    // Turning the pair back on takes effect for bodies already in the world.
    BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, kTouchLayer);
    // Created at its resting height while the pair is still off, so it would drop through if the
    // change were not taken.
    Rigidbody& crate = Crate({0, 0.5f, 0}, kSoldierLayer);
    World().SetLayerCollision(kSoldierLayer, kTouchLayer, true);
    StepPhysics(60);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    (void)ground;
}

TEST_F(ContactTest, LayerChangeIsTakenAtTheNextStep) {
    World().SetLayerCollision(kSoldierLayer, 0, false);
    Ground();
    // Layer 0 still collides with itself, so the crate rests until its own layer changes.
    Rigidbody& crate = Crate({0, 0.5f, 0}, 0);
    StepPhysics(10);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    crate.Owner().SetLayer(kSoldierLayer);
    // A resting body may be asleep, and would then stay where it is although nothing holds it any
    // more.
    crate.WakeUp();
    // 30 steps are 0.6 s, a fall of about 1.8 from y 0.5, which is a little past the bound of -1.
    StepPhysics(30);
    EXPECT_LT(crate.GetTransform().Position().y, -1.0f) << "falls through once on layer 10";
}

TEST_F(ContactTest, DetectCollisionsOffLetsTheBodyPassThrough) {
    Ground();
    Rigidbody& ghost = Crate({0, 1, 0});
    // Set before the first step, so the body has no contact to lose. In 60 steps it falls about 7
    // from y 1.
    ghost.detectCollisions = false;
    StepPhysics(60);
    EXPECT_LT(ghost.GetTransform().Position().y, -1.0f);
}

}  // namespace
}  // namespace engine::fixtures
