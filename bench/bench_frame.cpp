// The cost of the frame loop: empty, with idle objects, with ticking components, and with
// objects spawned and destroyed every frame.
#include <benchmark/benchmark.h>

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
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_EmptyFrame);

// Objects with no hooks cost nothing per frame: the time must not grow with their number.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) SceneObject::Create("idle").Add<Idle>();
    for (auto _ : state) engine.Step();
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
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(counters.front()->ticks);
}
BENCHMARK(BM_FrameWithTickingComponents)->Arg(10000);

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
        for (SceneObject* object : alive) engine::Destroy(*object);
        alive.clear();
        for (int i = 0; i < state.range(0); ++i) alive.push_back(&engine::Spawn(original));
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpawnAndDestroyPerFrame)->Arg(1000);

}  // namespace
