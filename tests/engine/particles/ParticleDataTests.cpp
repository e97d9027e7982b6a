/*
 * Loads particle systems from JSON templates and checks both a full run and the refusals. The
 * first test reads a prototype, spawns a counter and then an emitter, and steps the engine so that
 * bursts, the particle cap, layer masks and collision callbacks act together on data alone. The
 * second writes one broken template after another and expects a DataError that names the field and
 * its rule. Both go through the fixture's DataFixture, which gives them the files, the asset
 * loader and the engine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/DataError.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

// The string is the name that the "class" entry in kCoinCounter refers to, so the two must stay
// equal. It differs from the C++ type name.
RB_REGISTER_COMPONENT(ParticleHitCounter, "ParticleTestHitCounter");

// Two bursts of coins fly at the coin counter on the UI layer, through a pane of glass on the
// default layer that they do not collide with; 40 at most are in the air.
const char* kCoinBurst = R"({
  "name": "CoinBurst",
  "components": [{
    "class": "ParticleSystem", "duration": 1, "looping": false, "playOnAwake": true,
    "startDelay": 0, "startLifetime": 2, "startSpeed": 10, "startSize": 0.4,
    "startColor": "#FFD700", "startRotation": 15, "gravityModifier": 0,
    "simulationSpace": "World", "maxParticles": 40,
    "emission": {"rateOverTime": 0,
                 "bursts": [{"time": 0.1, "count": 25, "cycles": 2, "interval": 0.2}]},
    "shape": {"shapeType": "Cone", "radius": 0, "angle": 10, "randomDirection": false},
    "collision": {"enabled": true, "collidesWith": 32, "dampen": 0, "bounce": 0,
                  "lifetimeLoss": 1, "sendCollisionMessages": true}
  }]
})";

const char* kCoinCounter = R"({
  "name": "CoinCounter", "layer": "UI", "transform": {"position": [0, 0, 3]},
  "components": [{"class": "BoxCollider", "size": [10, 10, 0.2]},
                 {"class": "ParticleTestHitCounter"}],
  "children": [{"name": "Glass", "layer": "Default", "transform": {"position": [0, 0, -1.5]},
                "components": [{"class": "BoxCollider", "size": [10, 10, 0.2]}]}]
})";

class ParticleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed keeps the coins' random directions the same from run to run.
        Random::InitState(99);
        data.WriteAll({{"templates/CoinBurst.json", kCoinBurst},
                       {"templates/CoinCounter.json", kCoinCounter}});
    }
    DataFixture data;
};

TEST_F(ParticleDataTest, ACoinBurstFromDataIsCountedByTheCounterFromData) {
    SceneObject& prototype = data.Assets().LoadTemplate("templates/CoinBurst");
    // Refers to the prototype's own component, not to a copy, so the last check of the test can
    // show that spawning and stepping left it without particles.
    const ParticleSystem& read = *prototype.Get<ParticleSystem>();
    EXPECT_FALSE(read.looping);
    EXPECT_EQ(read.simulationSpace, ParticleSimulationSpace::World);
    ASSERT_EQ(read.emission.bursts.size(), 1u);
    EXPECT_EQ(read.emission.bursts[0].cycles, 2);
    EXPECT_FLOAT_EQ(read.emission.bursts[0].interval, 0.2f);
    EXPECT_EQ(read.shape.shapeType, ParticleShapeType::Cone);
    // A bit mask: 32 is 1 << 5, so it selects layer 5 alone.
    EXPECT_EQ(read.collision.collidesWith, 32);
    EXPECT_FLOAT_EQ(read.collision.lifetimeLoss, 1);
    EXPECT_FALSE(read.IsPlaying()) << "a prototype is outside every scene";

    ParticleHitCounter& counter =
        *Spawn(data.Assets().LoadTemplate("templates/CoinCounter")).Get<ParticleHitCounter>();
    // No Play call is needed: playOnAwake starts the copy when it enters the scene.
    ParticleSystem& coins = *Spawn(prototype).Get<ParticleSystem>();
    ASSERT_TRUE(coins.IsPlaying());
    EXPECT_FLOAT_EQ(coins.shape.angle, 10) << "the copy has the records' fields";
    ASSERT_EQ(coins.emission.bursts.size(), 1u);

    data.GetEngine().StepFrames(12);  // 0.2 s: the first burst is on its way
    ASSERT_EQ(coins.ParticleCount(), 25);
    // Refers into the live particle list, so it is read before more frames are stepped.
    const Particle& first = coins.Particles()[0];
    EXPECT_FLOAT_EQ(first.size, 0.4f);
    EXPECT_FLOAT_EQ(first.rotation, 15);
    // The green byte of #FFD700 is D7, which is 215.
    EXPECT_FLOAT_EQ(first.color.g, 215 / 255.0f);
    data.GetEngine().StepFrames(8);  // 0.33 s: past the glass, short of the counter
    EXPECT_EQ(counter.coins, 0) << "the glass is not on the coins' layers";
    // The burst repeats at 0.1 + 0.2 = 0.3 s and asks for 25 more, but maxParticles leaves 40 - 25
    // = 15. The other 10 are dropped and not emitted later, as the final count of 40 shows.
    EXPECT_EQ(coins.ParticleCount(), 40) << "the second burst has room for 15";

    // 80 frames in all make 1.33 s, which is past the duration of 1 s but short of the 2 s
    // lifetime. The coins are therefore gone because a lifetimeLoss of 1 takes the whole life at
    // the first hit, not because they grew old.
    data.GetEngine().StepFrames(60);
    EXPECT_EQ(counter.coins, 40);
    EXPECT_EQ(coins.ParticleCount(), 0);
    EXPECT_FALSE(coins.IsAlive());
    EXPECT_EQ(read.ParticleCount(), 0) << "the prototype never ran";
}

TEST_F(ParticleDataTest, BadFieldsAreRefusedWithTheirPlace) {
    // The fields text is spliced into a ParticleSystem record. The pointer is the full path to the
    // bad value, with list entries counted from 0, and the problem need only be a part of the
    // message.
    struct Case {
        const char* fields;
        const char* pointer;
        const char* problem;
    };
    const Case cases[] = {
        {R"("duration": 0)", "/components/0/duration", "a duration of 0.001 s or more"},
        {R"("maxParticles": -5)", "/components/0/maxParticles", "a count of 0 or more"},
        {R"("simulationSpace": "Screen")", "/components/0/simulationSpace", "one of Local, World"},
        {R"("emission": {"bursts": [{"count": -1}]})", "/components/0/emission/bursts/0/count",
         "a count of 0 or more"},
        {R"("emission": {"bursts": [{"interval": 0}]})", "/components/0/emission/bursts/0/interval",
         "an interval of 0.0001 s or more"},
        {R"("emission": {"rateOverTime": -1})", "/components/0/emission/rateOverTime",
         "a rate of 0 or more"},
        {R"("shape": {"shapeType": "Box"})", "/components/0/shape/shapeType",
         "one of Sphere, Cone, None"},
        {R"("shape": {"angle": 120})", "/components/0/shape/angle", "an angle of 0 to 90"},
        {R"("collision": {"bounce": 2})", "/components/0/collision/bounce", "a share from 0 to 1"},
        {R"("collision": {"lifetimeLoss": -0.5})", "/components/0/collision/lifetimeLoss",
         "a share from 0 to 1"},
        {R"("collision": {"enabled": 1})", "/components/0/collision/enabled", "true or false"},
        {R"("emission": {"rate": 5})", "/components/0/emission/rate", "unknown field"},
        {R"("stopAction": "Explode")", "/components/0/stopAction", "one of None, Disable, Destroy"},
    };
    int file = 0;
    for (const Case& c : cases) {
        // A path of its own for each case, so that a template loaded for an earlier case cannot
        // answer for this one.
        const std::string path = "templates/Bad" + std::to_string(++file);
        data.Write(path + ".json",
                   std::string(R"({"name": "Bad", "components": [{"class": "ParticleSystem", )") +
                       c.fields + "}]}");
        try {
            data.Assets().LoadTemplate(path);
            // Reached only when the load did not throw. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.fields << " was taken";
        } catch (const DataError& error) {
            EXPECT_EQ(error.Pointer(), c.pointer) << c.fields << ": " << error.what();
            EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine::fixtures
