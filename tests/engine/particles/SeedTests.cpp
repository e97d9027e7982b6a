/*
 * Checks how particle systems use random numbers: effects must leave the global sequence as game
 * code expects it, and the same seed must give the same particles. The tests seed the global
 * generator or set randomSeed, emit, and compare results exactly, particle positions going through
 * Positions and Same. A system takes a changed seed when it starts, so tests that set one stop and
 * clear the system and play it again before stepping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/particles/ParticleFixture.h"

namespace engine::fixtures {
namespace {

/// Game code drawing from the global generator every frame, as a battle does.
class GlobalDice : public Component {
public:
    // One value for each tick, so the index of the first difference is also the frame at which a
    // sequence went astray.
    std::vector<float> draws;
    void Tick() override { draws.push_back(Random::Value()); }
};

using ParticleSeedTest = ParticleTest;

// Copies the positions out, so the result stays valid after the system is stepped, cleared or
// destroyed.
std::vector<Vector3> Positions(const ParticleSystem& system) {
    std::vector<Vector3> out;
    for (const Particle& particle : system.Particles())
        out.push_back(particle.position);
    return out;
}

// Compares in list order and without tolerance, since a replay should give equal values and not
// just close ones. Two empty lists count as the same, so callers that expect a match assert the
// size of one list first.
bool Same(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Vector3::ExactlyEquals(a[i], b[i])) return false;
    }
    return true;
}

TEST_F(ParticleSeedTest, GlobalDrawsAreTheSameWithAndWithoutEmittingSystems) {
    struct Case {
        const char* what;
        std::function<void()> effect;  // what runs beside the dice
        int effectAtFrame;             // when it starts; 0: with the dice
    };
    auto spray = [this](int seed) {
        ParticleSystem& system = Emitter("Spray");
        // 0 makes the system take its seed from the global generator; 77 is used as its own seed.
        system.randomSeed = seed;
        system.emission.rateOverTime = 90;
        system.emission.bursts = {{0, 20, 0, 0.25f}};
        system.startLifetime = 0.5f;
        system.shape.shapeType = ParticleShapeType::Sphere;
        system.shape.randomDirection = true;
        system.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
        system.Play(false);  // with the seed just set
    };
    const Case cases[] = {
        {"no effect", [] {}, 0},
        {"a system seeded from the global generator", [&] { spray(0); }, 0},
        {"a system with its own seed", [&] { spray(77); }, 0},
        {"one started a third of the way", [&] { spray(0); }, 30},
        {"particles emitted by hand",
         [this] {
             ParticleSystem& system = Emitter("Puff");
             system.shape.shapeType = ParticleShapeType::Cone;
             system.Emit(50);
         },
         10},
    };
    std::vector<float> reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts the same sequence, so the draws can be compared value by value.
        Random::InitState(4242);
        GlobalDice& dice = SceneObject::Create("Dice").Add<GlobalDice>();
        Frames(c.effectAtFrame);
        c.effect();
        // The dice see 90 frames however late the effect starts: with effectAtFrame 30, 30 pass
        // before it and 60 after.
        Frames(90 - c.effectAtFrame);
        // The first case runs nothing beside the dice and becomes the reference. The size check
        // ends the test if nothing was recorded; without it the next case, which has an effect,
        // would become the reference.
        if (reference.empty()) {
            reference = dice.draws;
            ASSERT_EQ(reference.size(), 90u);
        } else {
            EXPECT_EQ(dice.draws, reference);
        }
        // The cases share one engine. Dice left from one case would go on drawing from the same
        // generator and shift the values that the next dice get. Root 0 is taken each time because
        // the list shrinks.
        Scene& scene = engine.Scenes().ActiveScene();
        while (scene.RootCount() > 0)
            engine.DestroyImmediate(scene.Root(0));
    }
}

TEST_F(ParticleSeedTest, SystemsSeededTogetherFromTheGlobalGeneratorDiffer) {
    ParticleSystem& a = Emitter("A");
    ParticleSystem& b = Emitter("B");
    // Both keep their default seed and emit at once, with no frame between them, so nothing but
    // their seeds can set them apart.
    for (ParticleSystem* system : {&a, &b}) {
        system->shape.shapeType = ParticleShapeType::Sphere;
        system->Emit(5);
    }
    EXPECT_FALSE(Same(Positions(a), Positions(b)));
}

TEST_F(ParticleSeedTest, AnOwnSeedPlaysTheSameParticlesEveryTime) {
    auto burst = [this](int seed) -> ParticleSystem& {
        ParticleSystem& system = Emitter();
        system.randomSeed = seed;
        system.shape.shapeType = ParticleShapeType::Sphere;
        system.emission.bursts = {{0, 8, 1, 0.01f}};
        system.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
        system.Play(false);  // from the seed just set
        return system;
    };
    ParticleSystem& first = burst(31);
    // The burst is due at time 0, so one frame brings out its 8 particles. The later comparisons
    // also come one frame after a start, so that the particles have moved for equally long.
    Frames(1);
    const std::vector<Vector3> played = Positions(first);
    ASSERT_EQ(played.size(), 8u);

    first.Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    first.Play(false);
    Frames(1);
    EXPECT_TRUE(Same(Positions(first), played)) << "played again";

    // Made while the first system is still there, so a match shows that the seed decides and not
    // the order of creation.
    ParticleSystem& twin = burst(31);
    ParticleSystem& other = burst(32);
    Frames(1);
    EXPECT_TRUE(Same(Positions(twin), played)) << "the same seed elsewhere";
    EXPECT_FALSE(Same(Positions(other), played)) << "another seed";
}

// The same global seed and the same things created in the same order: the same effects.
TEST(ParticleSeedRunTest, TheSameGlobalSeedMakesTheSameParticles) {
    // Each run has an engine of its own, which ends with the call, so the positions are returned
    // by value.
    auto run = [] {
        Engine engine;
        Random::InitState(7);
        ParticleSystem& system = SceneObject::Create("Emitter").Add<ParticleSystem>();
        system.emission.rateOverTime = 0;
        system.shape.shapeType = ParticleShapeType::Sphere;
        system.Emit(3);
        return Positions(system);
    };
    const std::vector<Vector3> a = run();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(Same(a, run()));
    // Shows that the shape placed the particle off the origin; two runs with everything at zero
    // would agree without proving anything.
    EXPECT_GT(a[0].Magnitude(), 0);
}

}  // namespace
}  // namespace engine::fixtures
