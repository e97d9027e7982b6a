// The cost of the frame loop: empty, with idle objects, with ticking components (also with a
// share of them switched off and on every frame), with objects spawned and destroyed every
// frame, and the cost and allocations of spawning one soldier-sized tree.
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::SceneObject;

struct Idle : Component {};

struct Counter : Component {
    int ticks = 0;
    void Tick() override { ++ticks; }
};

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state)
        engine.Step();
}
BENCHMARK(BM_EmptyFrame);

// Objects with no hooks cost nothing per frame: the time must not grow with their number.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i)
        SceneObject::Create("idle").Add<Idle>();
    for (auto _ : state)
        engine.Step();
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(0)->Arg(1000)->Arg(10000);

// Reported per Tick (items_per_second).
void BM_FrameWithTickingComponents(benchmark::State& state) {
    Engine engine;
    std::vector<Counter*> counters;
    for (int i = 0; i < state.range(0); ++i) {
        counters.push_back(&SceneObject::Create("ticker").Add<Counter>());
    }
    engine.Step();  // everyone's Begin
    for (auto _ : state)
        engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(counters.front()->ticks);
}
BENCHMARK(BM_FrameWithTickingComponents)->Arg(10000)->Arg(20000);

// The same frame while 1 000 of the tickers are disabled and the 1 000 disabled the frame
// before are enabled again: next to the plain frame, what taking components off the tick list
// and putting them back costs.
void BM_FrameTogglingTickers(benchmark::State& state) {
    constexpr std::size_t kToggled = 1000;
    Engine engine;
    std::vector<Counter*> counters;
    for (int i = 0; i < state.range(0); ++i) {
        counters.push_back(&SceneObject::Create("ticker").Add<Counter>());
    }
    engine.Step();
    std::size_t window = 0;
    for (auto _ : state) {
        const std::size_t previous = window;
        window = (window + kToggled * 7) % (counters.size() - kToggled);
        for (std::size_t i = 0; i < kToggled; ++i)
            counters[previous + i]->SetEnabled(true);
        for (std::size_t i = 0; i < kToggled; ++i)
            counters[window + i]->SetEnabled(false);
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(counters.front()->ticks);
}
BENCHMARK(BM_FrameTogglingTickers)->Arg(20000);

// A frame that spawns N copies of a small tree and destroys the N of the frame before.
void BM_SpawnAndDestroyPerFrame(benchmark::State& state) {
    Engine engine;
    SceneObject& holder = SceneObject::Create("templates");
    holder.SetActive(false);
    SceneObject& original = SceneObject::Create("soldier", &holder);
    original.Add<Counter>();
    SceneObject::Create("weapon", &original).Add<Idle>();
    std::vector<SceneObject*> alive;
    for (auto _ : state) {
        for (SceneObject* object : alive)
            engine::Destroy(*object);
        alive.clear();
        for (int i = 0; i < state.range(0); ++i)
            alive.push_back(&engine::Spawn(original));
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpawnAndDestroyPerFrame)->Arg(1000);

// One Spawn of an 11-object tree shaped like a soldier: a root with a ticking component, a body
// with five parts, a weapon with its tip, and a health bar with its fill. Reported per spawn,
// with the allocations it makes (allocs_per_spawn); the copies are destroyed untimed.
void BM_SpawnSoldierTree(benchmark::State& state) {
    constexpr int kBatch = 100;
    Engine engine;
    SceneObject& holder = SceneObject::Create("templates");
    holder.SetActive(false);
    SceneObject& soldier = SceneObject::Create("soldier", &holder);
    soldier.Add<Counter>();
    SceneObject& body = SceneObject::Create("body", &soldier);
    for (const char* part : {"head", "leftArm", "rightArm", "leftLeg", "rightLeg"}) {
        SceneObject::Create(part, &body).Add<Idle>();
    }
    SceneObject& weapon = SceneObject::Create("weapon", &soldier);
    SceneObject::Create("tip", &weapon).Add<Idle>();
    SceneObject& bar = SceneObject::Create("bar", &soldier);
    SceneObject::Create("fill", &bar).Add<Idle>();

    std::vector<SceneObject*> copies;
    copies.reserve(kBatch);
    long long counted = 0;
    for (auto _ : state) {
        const long long before = bench::allocations;
        for (int i = 0; i < kBatch; ++i)
            copies.push_back(&engine::Spawn(soldier));
        counted += bench::allocations - before;
        state.PauseTiming();
        for (SceneObject* copy : copies)
            engine::DestroyImmediate(*copy);
        copies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["allocs_per_spawn"] =
        static_cast<double>(counted) / static_cast<double>(state.iterations() * kBatch);
}
BENCHMARK(BM_SpawnSoldierTree)->Unit(benchmark::kMicrosecond);

}  // namespace
