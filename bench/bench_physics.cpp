// Arrow sweeps against a crowd: 200 sphere casts a frame among 2 000 kinematic soldiers, with
// the soldiers walking every frame (the casts pay for one sync of every moved body) and
// standing still (no sync at all). "per_cast" is the frame's time over its 200 casts.
// Soldiers' own steps: each soldier moves, then looks ahead with a box cast, soldier by soldier
// (as their steps run) against all moves first (the same work batched); and soldiers that leave
// and rejoin their layer between casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::Vector3;

constexpr int kSoldiers = 2000;
constexpr int kCasts = 200;
constexpr int kRow = 45;
constexpr float kSpacing = 2.0f;
constexpr int kSoldierMask = 1 << 10;

struct Crowd {
    engine::Engine engine;
    std::vector<engine::Transform*> soldiers;
    std::vector<Vector3> arrows;
    float walked = 0;
    int hits = 0;

    Crowd() {
        engine::SceneObject::Create("Ground").Add<engine::BoxCollider>().size = {200, 1, 200};
        for (int i = 0; i < kSoldiers; ++i) {
            engine::SceneObject& soldier = engine::SceneObject::Create("Soldier");
            soldier.SetLayer(10);
            soldier.GetTransform().SetPosition({static_cast<float>(i % kRow) * kSpacing, 1,
                                                static_cast<float>(i / kRow) * kSpacing});
            auto& capsule = soldier.Add<engine::CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.8f;
            soldier.Add<engine::Rigidbody>().isKinematic = true;
            soldiers.push_back(&soldier.GetTransform());
        }
        // Arrows spread over the crowd, each flying towards +x at shoulder height.
        for (int i = 0; i < kCasts; ++i) {
            const float x = std::fmod(static_cast<float>(i) * 7.31f, kRow * kSpacing);
            const float z = std::fmod(static_cast<float>(i) * 3.17f, kRow * kSpacing);
            arrows.push_back({x, 1.4f, z});
        }
        engine.Step();
    }

    void Walk() {
        walked += 0.01f;
        for (engine::Transform* soldier : soldiers)
            soldier->Translate({0.01f, 0, 0});
    }

    /// One soldier's step: a pace forward, then a look for whoever is next in its row.
    void StepSoldier(std::size_t index) {
        soldiers[index]->Translate({0.01f, 0, 0});
        Look(index);
    }

    void Look(std::size_t index) {
        const Vector3 ahead = soldiers[index]->Position() + Vector3(0.5f, 0.4f, 0);
        engine::RaycastHit hit;
        if (engine::Physics::BoxCast(ahead, {0.1f, 0.5f, 0.25f}, {1, 0, 0}, hit,
                                     engine::Quaternion::Identity(), 2.0f, kSoldierMask)) {
            ++hits;
        }
    }

    void Shoot() {
        engine::RaycastHit hit;
        for (const Vector3& arrow : arrows) {
            hit.collider = nullptr;
            if (engine::Physics::SphereCast(arrow, 0.02f, {1, 0, 0}, hit, 0.12f, kSoldierMask)) {
                ++hits;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
};

void Report(benchmark::State& state, const Crowd& crowd) {
    state.counters["per_cast"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kCasts),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_frame"] =
        static_cast<double>(crowd.hits) / static_cast<double>(state.iterations());
}

// Soldiers walk, then 200 arrows sweep: the first cast syncs the 2 000 moved bodies.
void BM_SphereCastsAmongWalkingSoldiers(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.Walk();
        crowd.Shoot();
    }
    Report(state, crowd);
}
BENCHMARK(BM_SphereCastsAmongWalkingSoldiers)->Unit(benchmark::kMicrosecond);

// The same casts with nobody moving: no sync, the casts alone.
void BM_SphereCastsAmongStillSoldiers(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        crowd.Shoot();
    Report(state, crowd);
}
BENCHMARK(BM_SphereCastsAmongStillSoldiers)->Unit(benchmark::kMicrosecond);

// A whole frame: the walk, the casts, and the engine's frame with its physics step.
void BM_FrameWithWalkingSoldiersAndCasts(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.Walk();
        crowd.Shoot();
        crowd.engine.Step();
    }
    Report(state, crowd);
}
BENCHMARK(BM_FrameWithWalkingSoldiersAndCasts)->Unit(benchmark::kMicrosecond);

// The sync alone: 2 000 moved bodies brought up to date by one call.
void BM_SyncOfWalkingSoldiers(benchmark::State& state) {
    Crowd crowd;
    engine::PhysicsWorld& world = crowd.engine.Service<engine::PhysicsWorld>();
    for (auto _ : state) {
        crowd.Walk();
        world.SyncTransforms();
    }
}
BENCHMARK(BM_SyncOfWalkingSoldiers)->Unit(benchmark::kMicrosecond);

void ReportSteps(benchmark::State& state, const Crowd& crowd) {
    state.counters["per_soldier"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSoldiers),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_frame"] =
        static_cast<double>(crowd.hits) / static_cast<double>(state.iterations());
}

// Each soldier moves and then casts, soldier by soldier: every cast follows one move.
void BM_EachSoldierMovesThenCasts(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.soldiers.size(); ++i)
            crowd.StepSoldier(i);
    }
    ReportSteps(state, crowd);
}
BENCHMARK(BM_EachSoldierMovesThenCasts)->Unit(benchmark::kMillisecond);

// The same moves and casts, all moves first.
void BM_AllSoldiersMoveThenAllCast(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (engine::Transform* soldier : crowd.soldiers)
            soldier->Translate({0.01f, 0, 0});
        for (std::size_t i = 0; i < crowd.soldiers.size(); ++i)
            crowd.Look(i);
    }
    ReportSteps(state, crowd);
}
BENCHMARK(BM_AllSoldiersMoveThenAllCast)->Unit(benchmark::kMillisecond);

// 200 soldiers a frame fall out of the soldiers' layer (or get back up), each followed by a
// cast from the soldier behind it, with nobody moving: the cast must see the layer it left.
void BM_LayerChangesBetweenCasts(benchmark::State& state) {
    Crowd crowd;
    std::vector<engine::SceneObject*> fallers;
    for (std::size_t i = 1; i < crowd.soldiers.size(); i += kSoldiers / kCasts)
        fallers.push_back(&crowd.soldiers[i]->Owner());
    bool down = false;
    for (auto _ : state) {
        down = !down;
        for (std::size_t i = 0; i < fallers.size(); ++i) {
            fallers[i]->SetLayer(down ? 11 : 10);
            crowd.Look(static_cast<std::size_t>(i * (kSoldiers / kCasts)));
        }
    }
    state.counters["per_change"] =
        benchmark::Counter(static_cast<double>(state.iterations() * fallers.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_frame"] =
        static_cast<double>(crowd.hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayerChangesBetweenCasts)->Unit(benchmark::kMicrosecond);

}  // namespace
