// World poses of deep hierarchies, read the way a frame reads them: every soldier's root moves
// (as the path follower moves it), then every part's world matrix and position is read (as the
// renderer and the game's distance checks read them).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

void BM_MoveRootsThenReadParts(benchmark::State& state) {
    const int soldiers = 200;
    const int depth = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Transform*> roots;
    std::vector<Transform*> parts;
    for (int i = 0; i < soldiers; ++i) {
        SceneObject* object = &SceneObject::Create("Soldier");
        roots.push_back(&object->GetTransform());
        for (int level = 1; level < depth; ++level) {
            object = &SceneObject::Create("Part", object);
            object->GetTransform().SetLocalPosition({0, 0.3f, 0.1f});
            object->GetTransform().SetLocalRotation(Quaternion::Euler(0, 10, 5));
            parts.push_back(&object->GetTransform());
        }
    }
    float step = 0;
    for (auto _ : state) {
        step += 0.01f;
        for (Transform* root : roots)
            root->SetPosition({step, 0, static_cast<float>(roots.size())});
        float sum = 0;
        for (Transform* part : parts) {
            sum += part->LocalToWorldMatrix().m[12];
            sum += part->Position().y + part->Rotation().w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["parts"] = static_cast<double>(parts.size());
    state.counters["reads_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * parts.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoveRootsThenReadParts)
    ->ArgName("depth")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
