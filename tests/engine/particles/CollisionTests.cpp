/*
 * Fires particles at box colliders and checks what comes back: the events recorded for the object
 * hit, the calls its ParticleHitCounter gets, and the state of the particle afterwards. A test
 * builds a target and an emitter, sets the collision options and then steps frames, since hits are
 * found while stepping. Events last for one frame, so tests that read them stop on the frame of
 * the hit, whereas the counter keeps its calls from earlier frames. The loops over cases
 * deactivate the emitter they used, so that it can't add hits to the next case.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Rigidbody.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

// A layer index, not a mask: the mask for it is 1 << 5 = 32.
constexpr int kCounterLayer = 5;

/// A wall whose face towards the emitters is at z = 4.5, wide enough for slanted shots.
class ParticleCollisionTest : public ParticleTest {
protected:
    BoxCollider& Wall(int layer = 0) { return Box("Wall", {0, 0, 5}, {20, 4, 1}, layer); }

    // World space lets a test compare a stored particle position directly with the wall. At speed
    // 10 a shot from the origin along +z needs 4.5 / 10 = 0.45 s, about 27 frames, to reach the
    // face.
    ParticleSystem& Shooter(Vector3 position = {}, Quaternion rotation = Quaternion::Identity()) {
        ParticleSystem& system = Emitter("Shooter");
        system.Owner().GetTransform().SetPositionAndRotation(position, rotation);
        system.simulationSpace = ParticleSimulationSpace::World;
        system.startSpeed = 10;
        system.collision.enabled = true;
        return system;
    }

    /// Steps until the emitter hits `target` in a frame; the frames taken, or -1.
    int FramesUntilHit(const ParticleSystem& system, const SceneObject& target, int most = 90) {
        // Steps one frame at a time because the event count drops back to 0 on the frame after a
        // hit; a larger step could run past it. The default limit of 90 frames is 1.5 s, or 15
        // units at speed 10.
        for (int frame = 1; frame <= most; ++frame) {
            Frames(1);
            if (system.CollisionEventCount(target) > 0) return frame;
        }
        return -1;
    }
};

TEST_F(ParticleCollisionTest, AStreamAtABoxIsCountedOncePerFrameAndDiesOnTheHits) {
    BoxCollider& wall = Wall();
    ParticleHitCounter& counter = wall.Owner().Add<ParticleHitCounter>();
    ParticleSystem& system = Shooter();
    system.shape.shapeType = ParticleShapeType::Cone;
    // With no angle the shots stay parallel, so they reach the wall in the order they started, at
    // an unchanged velocity of (0, 0, 10). The radius of 1 keeps them inside the wall's half
    // height of 2.
    system.shape.angle = 0;
    system.shape.radius = 1;
    system.looping = false;
    system.duration = 1;
    system.emission.rateOverTime = 90;
    // A hit takes the whole lifetime, so a particle can't bounce and be counted twice. The total
    // then equals the number emitted: 90 a second for 1 s.
    system.collision.lifetimeLoss = 1;
    // The last particle starts at about 1 s and lands at about 1.45 s, so 2 s leaves time for the
    // whole stream to arrive.
    Frames(120);

    EXPECT_EQ(counter.coins, 90) << "every particle hit once";
    ASSERT_FALSE(counter.calls.empty());
    for (std::size_t i = 0; i < counter.calls.size(); ++i) {
        const ParticleHitCounter::Call& call = counter.calls[i];
        EXPECT_GE(call.events, 1);
        EXPECT_EQ(call.counted, call.events);
        // Strictly rising frame numbers prove that hits of the same frame came together in one
        // call. At 90 a second some frames carry two particles.
        if (i > 0) {
            EXPECT_GT(call.frame, counter.calls[i - 1].frame) << "one call a frame";
        }
    }
    EXPECT_GE(counter.calls.size(), 50u) << "the stream spreads its hits over the frames";
    for (const ParticleCollisionEvent& event : counter.lastEvents) {
        EXPECT_NEAR(event.intersection.z, 4.5f, 1e-3f);
        EXPECT_LT((event.normal - Vector3(0, 0, -1)).Magnitude(), 1e-4f);
        EXPECT_EQ(event.velocity, Vector3(0, 0, 10));
        EXPECT_EQ(event.collider.Get(), &wall);
    }
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleCollisionTest, EachEmitterCallsOnceInAFrameWithAllItsHits) {
    BoxCollider& wall = Wall();
    ParticleHitCounter& counter = wall.Owner().Add<ParticleHitCounter>();
    ParticleSystem& left = Shooter({-1, 0, 0});
    ParticleSystem& right = Shooter({1, 0, 0});
    // Both emitters are 4.5 from the face and fire in their first frame, so their 12 and 3
    // particles land in the same frame.
    left.emission.bursts = {{0, 12, 1, 0.01f}};
    right.emission.bursts = {{0, 3, 1, 0.01f}};
    const int frames = FramesUntilHit(left, wall.Owner());
    ASSERT_GT(frames, 0);
    // Two calls, not one with 15 events: hits are grouped by emitter. The order of the two isn't
    // fixed here, so only the sum of their events is checked.
    ASSERT_EQ(counter.calls.size(), 2u);
    EXPECT_EQ(counter.calls[0].frame, counter.calls[1].frame);
    EXPECT_EQ(counter.calls[0].events + counter.calls[1].events, 15);
    EXPECT_EQ(left.CollisionEventCount(wall.Owner()), 12);
    Frames(1);
    EXPECT_EQ(left.CollisionEventCount(wall.Owner()), 0) << "events are the frame's own";
    EXPECT_EQ(counter.calls.size(), 2u);
}

TEST_F(ParticleCollisionTest, BounceDampenAndLifetimeLossShapeTheParticleAfterItsHit) {
    // Already of length 1, so at speed 10 the velocity is (6, 0, 8).
    const Vector3 slanted = Vector3(0.6f, 0, 0.8f);
    struct Case {
        const char* what;
        Vector3 aim;
        ParticleSimulationSpace space;
        float bounce;
        float dampen;
        float lifetimeLoss;
        Vector3 velocityAfter;  // world; unused when the hit kills
        bool survives;
    };
    // Bounce scales the part of the velocity along the wall's normal, and dampen then takes its
    // share of the whole. For the slide, (6, 0, 8) with bounce 0 becomes (6, 0, 0), and dampen 0.5
    // leaves (3, 0, 0).
    const Case cases[] = {
        {"full bounce",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         1,
         0,
         0,
         {0, 0, -10},
         true},
        {"half bounce",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         0.5f,
         0,
         0,
         {0, 0, -5},
         true},
        {"full bounce, half dampen",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         1,
         0.5f,
         0,
         {0, 0, -5},
         true},
        {"no bounce: it stops",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         0,
         0,
         0,
         {0, 0, 0},
         true},
        {"slanted full bounce", slanted, ParticleSimulationSpace::World, 1, 0, 0, {6, 0, -8}, true},
        {"slanted, no bounce, half dampen: slides",
         slanted,
         ParticleSimulationSpace::World,
         0,
         0.5f,
         0,
         {3, 0, 0},
         true},
        {"slanted full bounce in local space",
         slanted,
         ParticleSimulationSpace::Local,
         1,
         0,
         0,
         {6, 0, -8},
         true},
        {"a quarter of its lifetime lost",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         1,
         0,
         0.25f,
         {0, 0, -10},
         true},
        {"all its lifetime lost",
         Vector3::Forward(),
         ParticleSimulationSpace::World,
         1,
         0,
         1,
         {},
         false},
    };
    BoxCollider& wall = Wall();
    for (const Case& c : cases) {
        // From z = 0.5 the face is 4 away, which a straight shot covers in 0.4 s and a slanted
        // one, at 8 along z, in 0.5 s.
        ParticleSystem& system =
            Shooter({0, 0, 0.5f}, Quaternion::LookRotation(c.aim.Normalized()));
        system.simulationSpace = c.space;
        system.startLifetime = 4;
        system.collision.bounce = c.bounce;
        system.collision.dampen = c.dampen;
        system.collision.lifetimeLoss = c.lifetimeLoss;
        system.Emit(1);
        const int frames = FramesUntilHit(system, wall.Owner());
        ASSERT_GT(frames, 0) << c.what;

        std::vector<ParticleCollisionEvent> events;
        ASSERT_EQ(system.GetCollisionEvents(wall.Owner(), events), 1) << c.what;
        EXPECT_NEAR(events[0].intersection.z, 4.5f, 1e-3f) << c.what;
        // The sideways drift over those 4 units: for the slanted aim 0.6 / 0.8 * 4 = 3.
        EXPECT_NEAR(events[0].intersection.x, c.aim.x / c.aim.z * 4, 1e-3f) << c.what;
        EXPECT_LT((events[0].normal - Vector3(0, 0, -1)).Magnitude(), 1e-4f) << c.what;
        // The event holds the incoming velocity, before bounce and dampen, and in world space even
        // when the system simulates in local space.
        EXPECT_EQ(events[0].velocity, c.aim.Normalized() * 10) << c.what;
        ASSERT_EQ(system.ParticleCount(), c.survives ? 1 : 0) << c.what;
        // A killed particle is gone from the list by the end of the hit frame, so there would be
        // no element 0 to read.
        if (c.survives) {
            const Particle& particle = system.Particles()[0];
            // In local space the stored velocity and position are relative to the turned emitter,
            // so they are converted before being compared with world values.
            const Matrix4x4 toWorld = system.SimulationToWorld();
            const Vector3 velocity = toWorld.MultiplyVector(particle.velocity);
            EXPECT_NEAR(velocity.x, c.velocityAfter.x, 1e-3f) << c.what;
            EXPECT_NEAR(velocity.z, c.velocityAfter.z, 1e-3f) << c.what;
            const float z = toWorld.MultiplyPoint3x4(particle.position).z;
            EXPECT_LT(z, 4.5f) << c.what << ": kept on the near side";
            // At speed 10 a particle covers about 0.17 a frame, so a z above 4.49 means that it
            // ends the hit frame at the contact point and moves off only in the next.
            EXPECT_GT(z, 4.49f) << c.what;
            // The lost share is of the full 4 s and is added to the age: after 24 frames a loss of
            // 0.25 gives 0.4 + 1 = 1.4.
            EXPECT_NEAR(particle.age, frames / 60.0f + c.lifetimeLoss * 4, 1e-3f) << c.what;
        }
        // Matters most for the particle that stopped and the one that slides, as both stay right
        // beside the wall.
        Frames(5);
        EXPECT_EQ(system.CollisionEventCount(wall.Owner()), 0) << c.what << ": no second hit";
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleCollisionTest, CollidesWithSkipsLayersOutsideItsMaskAndTriggers) {
    struct Case {
        const char* what;
        int wallLayer;
        int collidesWith;
        bool trigger;
        bool hits;
    };
    const Case cases[] = {
        {"all layers", kCounterLayer, ~0, false, true},
        {"only the counter's layer", kCounterLayer, 1 << kCounterLayer, false, true},
        {"every layer but the counter's", kCounterLayer, ~(1 << kCounterLayer), false, false},
        {"a wall on another layer", 0, 1 << kCounterLayer, false, false},
        {"a trigger", kCounterLayer, ~0, true, false},
    };
    for (const Case& c : cases) {
        BoxCollider& wall = Wall(c.wallLayer);
        // Set before any frame runs, so the wall is a trigger from the first step on.
        wall.isTrigger = c.trigger;
        ParticleHitCounter& counter = wall.Owner().Add<ParticleHitCounter>();
        ParticleSystem& system = Shooter();
        system.collision.collidesWith = c.collidesWith;
        system.Emit(3);
        Frames(60);
        EXPECT_EQ(counter.coins, c.hits ? 3 : 0) << c.what;
        // Unhindered, a particle is at z = 10 after 60 frames, while one that hit is still in
        // front of the face.
        EXPECT_EQ(system.Particles()[0].position.z < 4.5f, c.hits) << c.what;
        // The walls of the cases stand in the same place, so one left active could stop shots that
        // the next case expects to pass.
        wall.Owner().SetActive(false);
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleCollisionTest, ABodysObjectHearsTooAndDisabledListenersDoNot) {
    SceneObject& cart = SceneObject::Create("Cart");
    cart.GetTransform().SetPosition({0, 0, 5});
    // The body sits on the parent, which has no collider of its own; the collider is on the child.
    // One hit must therefore reach listeners on two objects.
    cart.Add<Rigidbody>().isKinematic = true;
    ParticleHitCounter& cartCounter = cart.Add<ParticleHitCounter>();
    SceneObject& crate = SceneObject::Create("Crate", &cart);
    crate.Add<BoxCollider>().size = {4, 4, 1};
    ParticleHitCounter& crateCounter = crate.Add<ParticleHitCounter>();
    ParticleHitCounter& asleep = crate.Add<ParticleHitCounter>();
    asleep.SetEnabled(false);

    ParticleSystem& system = Shooter();
    system.emission.bursts = {{0, 5, 1, 0.01f}};
    // Events are filed under the object that has the collider, so the search asks for the crate,
    // not the cart.
    ASSERT_GT(FramesUntilHit(system, crate), 0);
    ASSERT_EQ(cartCounter.calls.size(), 1u);
    ASSERT_EQ(crateCounter.calls.size(), 1u);
    EXPECT_EQ(cartCounter.calls[0].events, 5);
    EXPECT_EQ(crateCounter.calls[0].events, 5);
    EXPECT_TRUE(asleep.calls.empty());
    // The body's listener is still told which collider was struck, not merely that its object was.
    EXPECT_EQ(cartCounter.lastEvents[0].collider.Get(), crate.Get<BoxCollider>());
}

TEST_F(ParticleCollisionTest, WithoutMessagesTheEventsAreStillThere) {
    BoxCollider& wall = Wall();
    ParticleHitCounter& counter = wall.Owner().Add<ParticleHitCounter>();
    ParticleSystem& system = Shooter();
    system.collision.sendCollisionMessages = false;
    system.Emit(4);
    ASSERT_GT(FramesUntilHit(system, wall.Owner()), 0);
    // Turning messages off silences only the listeners; the hits are still recorded and can be
    // polled.
    EXPECT_EQ(system.CollisionEventCount(wall.Owner()), 4);
    EXPECT_TRUE(counter.calls.empty());
}

TEST_F(ParticleCollisionTest, CollisionOffLetsParticlesThrough) {
    BoxCollider& wall = Wall();
    ParticleHitCounter& counter = wall.Owner().Add<ParticleHitCounter>();
    ParticleSystem& system = Shooter();
    system.collision.enabled = false;
    system.Emit(2);
    Frames(60);
    EXPECT_TRUE(counter.calls.empty());
    // One second at speed 10, with the wall's span from 4.5 to 5.5 crossed unhindered.
    EXPECT_NEAR(system.Particles()[0].position.z, 10, 1e-3f);
}

}  // namespace
}  // namespace engine::fixtures
