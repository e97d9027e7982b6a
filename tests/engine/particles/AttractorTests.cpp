/*
 * Runs particles against ParticleAttractor components and checks who is pulled, how the drag
 * shapes the motion, and how both sides are read from JSON. The simulation tests place an
 * attractor, emit particles, advance a number of frames and then compare positions or hit counts.
 * Tests that loop over cases switch off the objects of one case before the next, because they all
 * live in the same scene. The data test needs no simulation: it loads good and bad templates and
 * inspects the fields or the error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/DataError.h"
#include "engine/math/Quaternion.h"
#include "engine/particles/ParticleAttractor.h"
#include "engine/scene/Spawn.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

class ParticleAttractorTest : public ParticleTest {
protected:
    // Creates a new scene object on each call. It goes on pulling until it is disabled or
    // deactivated, so callers that loop have to switch it off.
    ParticleAttractor& Attractor(Vector3 position, int layer = 0) {
        SceneObject& object = SceneObject::Create("Attractor");
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        return object.Add<ParticleAttractor>();
    }
    /// One particle at rest at the emitter's origin, which attractors may pull.
    ParticleSystem& StillParticle(Vector3 at = {},
                                  ParticleSimulationSpace space = ParticleSimulationSpace::World,
                                  Quaternion rotation = Quaternion::Identity()) {
        // The transform, space and speed are set before Emit, so the particle is born with them.
        // Starting at rest means that any later movement comes from outside forces.
        ParticleSystem& system = Emitter();
        system.Owner().GetTransform().SetPositionAndRotation(at, rotation);
        system.simulationSpace = space;
        system.startSpeed = 0;
        system.externalForces.enabled = true;
        system.Emit(1);
        return system;
    }
    // Converts from simulation space to world space, so local and world systems can be measured
    // alike. Needs at least one live particle, since it reads the first without checking.
    static Vector3 At(const ParticleSystem& system) {
        return system.SimulationToWorld().MultiplyPoint3x4(system.Particles()[0].position);
    }
};

TEST_F(ParticleAttractorTest, OnlyTheSystemsThatTakeItsLayerFeelItAndOnlyInRange) {
    struct Case {
        const char* name;
        bool moduleOn;
        int influenceMask;
        int attractorLayer;
        bool attractorEnabled;
        float range;
        float strength;
        /// +1 towards the attractor, -1 away, 0 not moved.
        int moved;
    };
    // The attractor stands 4 units away: a range of 5 reaches the particle, 3 doesn't, and 0 means
    // no limit. The mask 1 << 3 admits layer 3 and leaves out layer 2.
    const Case cases[] = {
        {"AnyLayer", true, ~0, 0, true, 0, 10, +1},
        {"ModuleOff", false, ~0, 0, true, 0, 10, 0},
        {"LayerInTheMask", true, 1 << 3, 3, true, 0, 10, +1},
        {"LayerOutsideTheMask", true, 1 << 3, 2, true, 0, 10, 0},
        {"AttractorDisabled", true, ~0, 0, false, 0, 10, 0},
        {"WithinRange", true, ~0, 0, true, 5, 10, +1},
        {"BeyondRange", true, ~0, 0, true, 3, 10, 0},
        {"NegativeStrengthPushes", true, ~0, 0, true, 0, -10, -1},
    };
    for (const Case& c : cases) {
        ParticleAttractor& attractor = Attractor({4, 0, 0}, c.attractorLayer);
        attractor.strength = c.strength;
        attractor.range = c.range;
        attractor.SetEnabled(c.attractorEnabled);
        ParticleSystem& system = StillParticle();
        // StillParticle has switched the module on, so the case's own setting must be applied
        // afterwards, before any frame runs.
        system.externalForces.enabled = c.moduleOn;
        system.externalForces.influenceMask = c.influenceMask;
        Frames(10);
        const float x = At(system).x;
        switch (c.moved) {
            case +1:
                EXPECT_GT(x, 0.1f) << c.name;
                break;
            case -1:
                EXPECT_LT(x, -0.1f) << c.name;
                break;
            default:
                // Exact comparison: a system that isn't affected gets no force at all, not just a
                // weak one.
                EXPECT_EQ(x, 0.0f) << c.name;
        }
        EXPECT_EQ(At(system).y, 0.0f) << c.name << ": pulled straight at it";
        // Left active, this attractor would pull the next case's particle as well.
        system.Owner().SetActive(false);
        attractor.Owner().SetActive(false);
    }
}

TEST_F(ParticleAttractorTest, CriticalDragBringsParticlesInWithoutOvershootFromAnyDistance) {
    struct Case {
        float distance;
        ParticleSimulationSpace space;
        Vector3 euler;
    };
    // Distances of 2 and 40 must cover the same share of the way in the same time. The last case
    // simulates in the space of a turned emitter, so a pull that isn't converted from world to
    // local axes would send the particle the wrong way.
    const Case cases[] = {{2, ParticleSimulationSpace::World, {}},
                          {40, ParticleSimulationSpace::World, {}},
                          {2, ParticleSimulationSpace::Local, {0, 90, 30}}};
    for (const Case& c : cases) {
        ParticleAttractor& attractor = Attractor({1 + c.distance, 2, 3});
        attractor.strength = 16;
        attractor.drag = 8;  // twice the square root of the strength
        ParticleSystem& system = StillParticle({1, 2, 3}, c.space, Quaternion::Euler(c.euler));
        // The attractor differs from the start only in x, so x minus the starting 1 is the
        // distance covered.
        float farthest = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            farthest = std::max(farthest, At(system).x - 1);
        }
        // A spring takes as long from any distance: the same share of the way after 1 s.
        EXPECT_NEAR((At(system).x - 1) / c.distance, 0.887f, 0.005f) << c.distance;
        Frames(120);
        // The allowed remainder grows with the distance, because the spring closes a fixed share
        // of the gap: 0.002 for 2 units and 0.04 for 40.
        EXPECT_LT((At(system) - attractor.GetTransform().Position()).Magnitude(),
                  0.001f * c.distance)
            << c.distance;
        EXPECT_LE(farthest, c.distance) << "never past the attractor";
        system.Owner().SetActive(false);
        attractor.Owner().SetActive(false);
    }
}

TEST_F(ParticleAttractorTest, LittleDragSwingsParticlesThroughAColliderOnTheAttractor) {
    ParticleAttractor& attractor = Attractor({0, 6, 0});
    // Critical drag for a strength of 20 would be 2 * sqrt(20), about 8.9. With only 1 the
    // particles overshoot and swing back, so the sideways launch doesn't settle into a smooth
    // approach.
    attractor.strength = 20;
    attractor.drag = 1;
    BoxCollider& target = Box("Target", {0, 6, 0}, {1, 1, 1});
    ParticleHitCounter& counter = target.Owner().Add<ParticleHitCounter>();
    ParticleSystem& system = Emitter();
    system.startSpeed = 4;  // flying along +z, across the pull
    system.externalForces.enabled = true;
    system.collision.enabled = true;
    // With the loss at 1 a hit is expected to use up the particle, so the five particles below
    // should give five counted hits and leave none alive.
    system.collision.lifetimeLoss = 1;
    system.Emit(5);
    Frames(180);
    EXPECT_EQ(counter.coins, 5);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST(ParticleAttractorData, FieldsAreReadAndBadOnesRefusedWithTheirPlace) {
    // Both components sit in one template, which shows that the nested externalForces object is
    // read along with the plain attractor fields.
    DataFixture data;
    data.Write("templates/Pull.json", R"({"name": "Pull", "components": [
        {"class": "ParticleAttractor", "strength": 30, "drag": 4, "range": 12},
        {"class": "ParticleSystem", "externalForces": {"enabled": true, "influenceMask": 8}}]})");
    const SceneObject& pull = data.Assets().LoadTemplate("templates/Pull");
    const ParticleAttractor& attractor = *pull.Get<ParticleAttractor>();
    EXPECT_FLOAT_EQ(attractor.strength, 30);
    EXPECT_FLOAT_EQ(attractor.drag, 4);
    EXPECT_FLOAT_EQ(attractor.range, 12);
    const ParticleSystem& system = *pull.Get<ParticleSystem>();
    EXPECT_TRUE(system.externalForces.enabled);
    EXPECT_EQ(system.externalForces.influenceMask, 8);

    struct Case {
        const char* component;
        const char* pointer;
        const char* problem;
    };
    // Each bad component is the only one in its file, hence index 0 in the pointers. The last two
    // show strict reading: 1 isn't accepted for a boolean, and an unknown field is an error
    // instead of being ignored.
    const Case cases[] = {
        {R"("class": "ParticleAttractor", "drag": -1)", "/components/0/drag", "0 or more"},
        {R"("class": "ParticleAttractor", "range": -2)", "/components/0/range", "0 (everywhere)"},
        {R"("class": "ParticleSystem", "externalForces": {"enabled": 1})",
         "/components/0/externalForces/enabled", "true or false"},
        {R"("class": "ParticleSystem", "externalForces": {"mask": 8})",
         "/components/0/externalForces/mask", "unknown field"},
    };
    int file = 0;
    for (const Case& c : cases) {
        // A new path for each case, so that none can pick up a template from an earlier one.
        const std::string path = "templates/Bad" + std::to_string(++file);
        // The case holds only the fields; the braces around the component are added here.
        data.Write(path + ".json",
                   std::string(R"({"name": "Bad", "components": [{)") + c.component + "}]}");
        try {
            data.Assets().LoadTemplate(path);
            // Reached only when the load didn't throw. Without it, a bad file that loads quietly
            // would pass the test.
            ADD_FAILURE() << c.component << " was taken";
        } catch (const DataError& error) {
            EXPECT_EQ(error.Pointer(), c.pointer) << c.component << ": " << error.what();
            // Only part of the message is matched, so the rest of its wording can change, while
            // the pointer above must match exactly.
            EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine::fixtures
