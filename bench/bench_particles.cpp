// The cost of effects: ten emitters of about 1 000 live particles each stepping a frame (no
// collision), the same seen by a camera (their particles gathered and sorted far to near for
// drawing, through the null backend), and one emitter of about 1 000 particles colliding with
// 50 boxes. "per_particle"
// is the frame's time over its live particles. Allocations inside the timed loops are counted
// (allocs_per_frame, counted inside the engine's frames, should be 0 once the systems are
// warm).
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using bench::allocations;

using engine::ParticleSystem;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

constexpr int kSystems = 10;
constexpr int kParticles = 1000;
constexpr int kBoxes = 50;

// A fountain that keeps about 1 000 particles alive: 1 000 a second that live a second.
ParticleSystem& Fountain(Vector3 position) {
    SceneObject& object = SceneObject::Create("Fountain");
    object.GetTransform().SetPositionAndRotation(position, Quaternion::Euler(-60, 0, 0));
    ParticleSystem& system = object.Add<ParticleSystem>();
    system.maxParticles = kParticles + 100;
    system.startLifetime = 1;
    system.startSpeed = 6;
    system.gravityModifier = 1;
    system.simulationSpace = engine::ParticleSimulationSpace::World;
    system.emission.rateOverTime = kParticles;
    system.shape.shapeType = engine::ParticleShapeType::Cone;
    system.shape.angle = 30;
    return system;
}

/// One engine frame; the allocations made inside it are added to `counted`.
void Frame(engine::Engine& engine, long long& counted) {
    const long long before = allocations;
    engine.Step();
    counted += allocations - before;
}

void Report(benchmark::State& state, const std::vector<ParticleSystem*>& systems,
            long long frameAllocations, long long hits) {
    double alive = 0;
    for (const ParticleSystem* system : systems)
        alive += system->ParticleCount();
    const double frames = static_cast<double>(state.iterations());
    state.counters["alive"] = alive;
    state.counters["per_particle"] = benchmark::Counter(
        frames * alive, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / frames;
    if (hits >= 0) state.counters["hits_per_frame"] = static_cast<double>(hits) / frames;
}

// Ten fountains, no collision: one engine frame each iteration.
void BM_TenSystemsOfAThousand(benchmark::State& state) {
    engine::Engine engine;
    engine::Random::InitState(1);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < kSystems; ++i)
        systems.push_back(&Fountain({i * 5.0f, 0, 0}));
    engine.StepFrames(120);  // full, and every buffer at its size
    long long frameAllocations = 0;
    for (auto _ : state)
        Frame(engine, frameAllocations);
    Report(state, systems, frameAllocations, -1);
}
BENCHMARK(BM_TenSystemsOfAThousand)->Unit(benchmark::kMicrosecond);

// The same ten fountains, half round and half square, in front of a camera: the frame now also
// orders their 10 000 particles by depth for drawing.
void BM_TenSystemsOfAThousandDrawn(benchmark::State& state) {
    engine::Engine engine;
    engine::Random::InitState(1);
    engine::RenderSystem& renderer = engine.Service<engine::RenderSystem>();
    SceneObject& camera = SceneObject::Create("Camera");
    camera.GetTransform().SetPositionAndRotation({20, 8, -30}, Quaternion::Euler(15, 0, 0));
    camera.Add<engine::Camera>();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < kSystems; ++i) {
        ParticleSystem& system = Fountain({i * 5.0f, 0, 0});
        system.Owner().Add<engine::ParticleRenderer>().shape =
            i % 2 == 0 ? engine::ParticleRenderer::Shape::Round
                       : engine::ParticleRenderer::Shape::Square;
        systems.push_back(&system);
    }
    engine.StepFrames(120);
    long long frameAllocations = 0;
    for (auto _ : state)
        Frame(engine, frameAllocations);
    Report(state, systems, frameAllocations, -1);
    state.counters["drawn"] = renderer.LastFrame().particles;
}
BENCHMARK(BM_TenSystemsOfAThousandDrawn)->Unit(benchmark::kMicrosecond);

// One fountain over a floor of 50 tiles, its particles bouncing on them: a ray a particle a
// frame, and the hits recorded.
void BM_AThousandCollidingWithFiftyBoxes(benchmark::State& state) {
    engine::Engine engine;
    engine::Random::InitState(1);
    std::vector<const SceneObject*> tiles;
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject& tile = SceneObject::Create("Tile");
        tiles.push_back(&tile);
        tile.GetTransform().SetPosition(
            {static_cast<float>(i % 10) * 2.0f - 9, -1, static_cast<float>(i / 10) * 2.0f});
        tile.Add<engine::BoxCollider>().size = {1.8f, 0.5f, 1.8f};
    }
    ParticleSystem& system = Fountain({0, 0, 0});
    system.startLifetime = 2;
    system.emission.rateOverTime = kParticles / 2;
    system.collision.enabled = true;
    system.collision.bounce = 0.6f;
    system.collision.dampen = 0.1f;
    engine.StepFrames(240);
    std::vector<ParticleSystem*> systems{&system};
    long long hits = 0;
    long long frameAllocations = 0;
    for (auto _ : state) {
        Frame(engine, frameAllocations);
        // What the tiles' listeners would ask.
        for (const SceneObject* tile : tiles)
            hits += system.CollisionEventCount(*tile);
    }
    Report(state, systems, frameAllocations, hits);
}
BENCHMARK(BM_AThousandCollidingWithFiftyBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
