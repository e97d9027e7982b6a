/*
 * Checks where particles start, which way they fly and how gravity and the object's own movement
 * act on them, in local and in world simulation space. Most tests use Emit, which places particles
 * at once, so start positions can be read before a frame moves them. Stored positions and
 * velocities are in the system's simulation space and are converted where a test compares world
 * values. The cone and sphere tests draw many random particles and check bounds, not exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

using ParticleMotionTest = ParticleTest;

// Takes a particle of either simulation space, so one expectation can serve both kinds of case.
Vector3 WorldPosition(const ParticleSystem& system, const Particle& particle) {
    return system.SimulationToWorld().MultiplyPoint3x4(particle.position);
}

TEST_F(ParticleMotionTest, GravityModifierPullsDownInWorldWhateverTheObjectsTurn) {
    struct Case {
        float modifier;
        ParticleSimulationSpace space;
        Vector3 euler;
    };
    // The turned local cases need gravity brought into the object's space before it is added to a
    // stored velocity; otherwise a particle would fall sideways at {0, 0, 90} and upwards at {180,
    // 30, 0}.
    const Case cases[] = {
        {0, ParticleSimulationSpace::World, {}},
        {1, ParticleSimulationSpace::World, {}},
        {2, ParticleSimulationSpace::World, {}},
        {-0.5f, ParticleSimulationSpace::World, {}},
        {1, ParticleSimulationSpace::Local, {}},
        {1, ParticleSimulationSpace::Local, {0, 0, 90}},
        {1, ParticleSimulationSpace::Local, {180, 30, 0}},
    };
    for (const Case& c : cases) {
        ParticleSystem& system = Emitter();
        system.Owner().GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(c.euler));
        // With no start speed gravity is the only cause of movement, so x and z must stay at 1 and
        // 3.
        system.startSpeed = 0;
        system.gravityModifier = c.modifier;
        system.simulationSpace = c.space;
        system.Emit(1);
        Frames(60);
        // Each frame adds the gravity to the velocity, then moves: after n frames the fall is
        // g dt^2 n (n + 1) / 2.
        const float fall = 9.81f * c.modifier * (60.0f * 61.0f / 2.0f) / 3600.0f;
        const Vector3 at = WorldPosition(system, system.Particles()[0]);
        EXPECT_NEAR(at.y, 2 - fall, 1e-3f) << "modifier " << c.modifier << " euler " << c.euler.x
                                           << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(at.x, 1, 1e-3f);
        EXPECT_NEAR(at.z, 3, 1e-3f);
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleMotionTest, LocalParticlesMoveWithTheObjectWorldOnesStayBehind) {
    struct Case {
        ParticleSimulationSpace space;
        float xAfterTheMove;
    };
    const Case cases[] = {{ParticleSimulationSpace::Local, 5}, {ParticleSimulationSpace::World, 0}};
    for (const Case& c : cases) {
        ParticleSystem& system = Emitter();
        system.simulationSpace = c.space;
        system.startSpeed = 0;
        system.Emit(1);
        Frames(1);
        // Moved after a frame has run with the particle alive, so it was started at the old place.
        system.Owner().GetTransform().SetPosition({5, 0, 0});
        Frames(1);
        EXPECT_NEAR(WorldPosition(system, system.Particles()[0]).x, c.xAfterTheMove, 1e-4f);
        // New particles are added after the old one, hence index 1. No frame follows, so this is
        // the start position itself: x = 5 in both spaces.
        system.Emit(1);
        EXPECT_NEAR(WorldPosition(system, system.Particles()[1]).x, 5, 1e-4f)
            << "a new one starts where the object is";
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleMotionTest, WorldParticlesFlyAlongTheObjectsFacingAtTheirStart) {
    ParticleSystem& system = Emitter();
    system.simulationSpace = ParticleSimulationSpace::World;
    system.startSpeed = 6;
    system.Owner().GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    system.Emit(1);
    // Turned back before a frame runs: the particle must keep the direction it was given by Emit.
    // Half a second at speed 6 along +x gives x = 3; following the object's new facing would give
    // z = 3.
    system.Owner().GetTransform().SetRotation(Quaternion::Identity());
    Frames(30);
    const Vector3 at = system.Particles()[0].position;
    EXPECT_NEAR(at.x, 3, 1e-3f) << "+z turned 90 degrees about y is +x";
    EXPECT_NEAR(at.z, 0, 1e-3f);
}

TEST_F(ParticleMotionTest, ConeEmitsWithinItsAngleAroundTheObjectsForward) {
    const float angles[] = {0, 10, 25, 60};
    for (float angle : angles) {
        ParticleSystem& system = Emitter();
        system.simulationSpace = ParticleSimulationSpace::World;
        system.shape.shapeType = ParticleShapeType::Cone;
        system.shape.angle = angle;
        system.shape.radius = 0.5f;
        system.Owner().GetTransform().SetRotation(Quaternion::Euler(-30, 70, 0));
        const Vector3 forward = system.Owner().GetTransform().Forward();
        // The cap applies to Emit too, so it has to admit the whole sample.
        system.maxParticles = 2000;
        system.Emit(2000);
        float widest = 0;
        Vector3 mean;
        for (const Particle& particle : system.Particles()) {
            // The angle of the cone is measured from its axis, not across it: at 60 the widest
            // shot must lie between 54 and 60.05 degrees from forward.
            widest = std::max(widest, Vector3::Angle(forward, particle.velocity));
            // A plain sum is enough, since only its direction is used. Normalizing gives each
            // particle equal weight.
            mean += particle.velocity.Normalized();
            const Vector3 local =
                system.Owner().GetTransform().InverseTransformPoint(particle.position);
            EXPECT_NEAR(local.z, 0, 1e-4f) << "starts on the disc across +z";
            EXPECT_LE(Vector2(local.x, local.y).Magnitude(), 0.5f + 1e-4f);
        }
        EXPECT_LE(widest, angle + 0.05f) << angle;
        EXPECT_GE(widest, angle * 0.9f) << angle << ": the cone is filled to its edge";
        EXPECT_LT(Vector3::Angle(forward, mean), 3.0f) << angle << ": centred on forward";
        system.Owner().SetActive(false);
    }
}

TEST_F(ParticleMotionTest, SphereStartsInsideItsBallAndFliesOutwardUnlessRandom) {
    ParticleSystem& outward = Emitter();
    outward.shape.shapeType = ParticleShapeType::Sphere;
    outward.shape.radius = 2;
    outward.Emit(300);
    float farthest = 0;
    for (const Particle& particle : outward.Particles()) {
        farthest = std::max(farthest, particle.position.Magnitude());
        // A dot product near 1 means that the velocity points the same way as the offset from the
        // centre, which is the object's position here.
        EXPECT_GT(Vector3::Dot(particle.velocity.Normalized(), particle.position.Normalized()),
                  0.999f);
        EXPECT_NEAR(particle.velocity.Magnitude(), 5, 1e-3f);
    }
    EXPECT_LE(farthest, 2 + 1e-4f);
    // Among 300 particles at least one should start in the outer tenth of the radius of 2, so a
    // start confined to the middle would fail.
    EXPECT_GT(farthest, 1.8f);

    ParticleSystem& random = Emitter();
    random.shape.shapeType = ParticleShapeType::Sphere;
    random.shape.randomDirection = true;
    random.Emit(300);
    int inward = 0;
    for (const Particle& particle : random.Particles()) {
        // A negative dot product means that the particle flies back towards the centre's side.
        // With directions independent of position about half do, near 150 of 300, and the limits
        // of 100 and 200 leave wide room for chance.
        if (Vector3::Dot(particle.velocity, particle.position) < 0) ++inward;
    }
    EXPECT_GT(inward, 100);
    EXPECT_LT(inward, 200);
}

TEST_F(ParticleMotionTest, StartValuesReachEveryParticle) {
    ParticleSystem& system = Emitter();
    system.startSpeed = 4;
    system.startSize = 0.3f;
    system.startColor = Color(1, 0.8f, 0, 0.5f);
    system.startRotation = 45;
    system.startLifetime = 2.5f;
    system.emission.bursts = {{0, 3, 1, 0.01f}};
    // One frame fires the burst, and its particles still have age 0, so the values are read as
    // they were set at the start.
    Frames(1);
    ASSERT_EQ(system.Particles().size(), 3u);
    for (const Particle& particle : system.Particles()) {
        EXPECT_FLOAT_EQ(particle.size, 0.3f);
        EXPECT_FLOAT_EQ(particle.color.g, 0.8f);
        EXPECT_FLOAT_EQ(particle.color.a, 0.5f);
        EXPECT_FLOAT_EQ(particle.rotation, 45);
        EXPECT_FLOAT_EQ(particle.lifetime, 2.5f);
        EXPECT_FLOAT_EQ(particle.age, 0);
        // The object isn't turned, so the emitter's unchanged shape sends particles straight along
        // +z at the start speed.
        EXPECT_EQ(particle.velocity, Vector3(0, 0, 4));
    }
}

}  // namespace
}  // namespace engine::fixtures
