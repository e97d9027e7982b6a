// World poses of deep hierarchies, read the way a frame reads them: every soldier's root moves
// (as the path follower moves it), then every part's world matrix and position is read (as the
// renderer and the game's distance checks read them). A soldier reads its own parts and those of
// the soldier ahead of it (the one whose step ran just before). Batched (all moves, then all
// reads) and soldier by soldier (each soldier moves, then reads, as a soldier's step does).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

constexpr int kSoldiers = 200;

/// Soldiers made of a chain of `depth` objects: a root and its parts, each under the last.
struct Squad {
    Engine engine;
    std::vector<Transform*> roots;
    std::vector<std::vector<Transform*>> parts;
    std::size_t partCount = 0;

    explicit Squad(int depth) {
        for (int i = 0; i < kSoldiers; ++i) {
            SceneObject* object = &SceneObject::Create("Soldier");
            roots.push_back(&object->GetTransform());
            parts.emplace_back();
            for (int level = 1; level < depth; ++level) {
                object = &SceneObject::Create("Part", object);
                object->GetTransform().SetLocalPosition({0, 0.3f, 0.1f});
                object->GetTransform().SetLocalRotation(Quaternion::Euler(0, 10, 5));
                parts.back().push_back(&object->GetTransform());
                ++partCount;
            }
        }
    }

    void Move(std::size_t soldier, float step) {
        roots[soldier]->SetPosition({step, 0, static_cast<float>(soldier)});
    }

    /// A soldier's reads: its own parts, and those of the soldier ahead.
    float Read(std::size_t soldier) const {
        float sum = ReadParts(soldier);
        if (soldier > 0) sum += ReadParts(soldier - 1);
        return sum;
    }

    float ReadParts(std::size_t soldier) const {
        float sum = 0;
        for (const Transform* part : parts[soldier]) {
            sum += part->LocalToWorldMatrix().m[12];
            sum += part->Position().y + part->Rotation().w;
        }
        return sum;
    }

    void Report(benchmark::State& state) const {
        state.counters["parts"] = static_cast<double>(partCount);
    }
};

void BM_MoveRootsThenReadParts(benchmark::State& state) {
    Squad squad(static_cast<int>(state.range(0)));
    float step = 0;
    for (auto _ : state) {
        step += 0.01f;
        for (std::size_t i = 0; i < squad.roots.size(); ++i)
            squad.Move(i, step);
        float sum = 0;
        for (std::size_t i = 0; i < squad.roots.size(); ++i)
            sum += squad.Read(i);
        benchmark::DoNotOptimize(sum);
    }
    squad.Report(state);
}
BENCHMARK(BM_MoveRootsThenReadParts)
    ->ArgName("depth")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMicrosecond);

void BM_EachSoldierMovesThenReadsItsParts(benchmark::State& state) {
    Squad squad(static_cast<int>(state.range(0)));
    float step = 0;
    for (auto _ : state) {
        step += 0.01f;
        float sum = 0;
        for (std::size_t i = 0; i < squad.roots.size(); ++i) {
            squad.Move(i, step);
            sum += squad.Read(i);
        }
        benchmark::DoNotOptimize(sum);
    }
    squad.Report(state);
}
BENCHMARK(BM_EachSoldierMovesThenReadsItsParts)
    ->ArgName("depth")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
