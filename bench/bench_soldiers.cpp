// The renderer's CPU side for soldiers, headless (the null backend): 50 figures of six rigid
// parts each with a damage number over it. The same parts as a skinned renderer on bones and as
// one MeshRenderer per part object, and the damage numbers changing every frame or not.
// Allocations inside the timed frames are counted (allocs_per_frame should be 0 once warm: the
// text's layout keeps its buffers when the string changes length little).
// Then a whole battle: 2 000 skinned figures, each with a health bar and a damage number (16 000
// instances), drawn whole in view and through a camera near the front line; and the frame that
// destroys all of them.
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using bench::allocations;
using namespace engine;

constexpr int kSoldiers = 50;

struct Limb {
    Vector3 size;
    Vector3 bonePosition;
};
// Legs, torso, head, two arms and a weapon, each on its own bone under the figure.
const Limb kLimbs[] = {
    {{0.5f, 0.9f, 0.3f}, {0, 0.45f, 0}},     {{0.6f, 0.7f, 0.35f}, {0, 1.35f, 0}},
    {{0.4f, 0.4f, 0.4f}, {0, 1.95f, 0}},     {{0.16f, 0.6f, 0.16f}, {-0.4f, 1.4f, 0}},
    {{0.16f, 0.6f, 0.16f}, {0.4f, 1.4f, 0}}, {{0.08f, 0.08f, 1}, {0.4f, 1.1f, -0.35f}}};

std::vector<TextMesh*> BuildSoldiers(bool skinned) {
    SceneObject& camera = SceneObject::Create("Camera");
    camera.GetTransform().SetPositionAndRotation({0, 14, -18}, Quaternion::Euler(35, 0, 0));
    camera.Add<Camera>();
    std::vector<TextMesh*> numbers;
    for (int i = 0; i < kSoldiers; ++i) {
        SceneObject& soldier = SceneObject::Create("Soldier");
        soldier.GetTransform().SetPosition(
            {static_cast<float>(i % 10) * 2 - 9, 0, static_cast<float>(i / 10) * 2});
        SkinnedMeshRenderer* model = skinned ? &soldier.Add<SkinnedMeshRenderer>() : nullptr;
        for (const Limb& limb : kLimbs) {
            SceneObject& bone = SceneObject::Create("Bone", &soldier);
            bone.GetTransform().SetLocalPosition(limb.bonePosition);
            MeshShape shape;
            shape.size = limb.size;
            if (model) {
                SkinnedPart part;
                part.mesh = shape;
                part.bone = &bone.GetTransform();
                model->parts.push_back(part);
            } else {
                MeshRenderer& renderer = bone.Add<MeshRenderer>();
                renderer.mesh = shape;
                renderer.RebuildMesh();
            }
        }
        if (model) model->RebuildParts();
        SceneObject& number = SceneObject::Create("Damage Value", &soldier);
        number.GetTransform().SetLocalPosition({0, 2.6f, 0});
        TextMesh& text = number.Add<TextMesh>();
        text.text = "-12";
        text.anchor = TextAlignment::MiddleCenter;
        numbers.push_back(&text);
    }
    return numbers;
}

// range(0): 1 for skinned renderers, 0 for a MeshRenderer per part; range(1): 1 to change
// every damage number every frame.
void BM_SoldierFrame(benchmark::State& state) {
    Engine engine;
    const RenderSystem& renderer = engine.Service<RenderSystem>();  // the null backend
    std::vector<TextMesh*> numbers = BuildSoldiers(state.range(0) != 0);
    const bool changing = state.range(1) != 0;
    engine.StepFrames(10);
    long long counted = 0;
    int frame = 0;
    for (auto _ : state) {
        const long long before = allocations;
        if (changing) {
            for (TextMesh* number : numbers)
                number->text.assign(frame % 2 ? "-12" : "-345");
        }
        engine.Step();
        counted += allocations - before;
        ++frame;
    }
    const RenderStats& stats = renderer.LastFrame();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["text_quads"] = stats.textQuads;
    state.counters["allocs_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoldierFrame)
    ->ArgNames({"skinned", "changing"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

constexpr int kBattleSoldiers = 2000;
constexpr int kBattleColumns = 50;
constexpr float kBattleSpacing = 1.6f;

// Two armies facing each other across z = 0: ranks of kBattleColumns, kBattleSpacing apart.
Vector3 BattlePlace(int i) {
    const int half = kBattleSoldiers / 2;
    const int rank = (i % half) / kBattleColumns;
    const float x =
        (static_cast<float>(i % kBattleColumns) - kBattleColumns / 2.0f) * kBattleSpacing;
    const float z = (static_cast<float>(rank) + 1) * kBattleSpacing;
    return {x, 0, i < half ? -z : z};
}

// The figures of BuildSoldiers with a health bar each; returns the figures' roots.
std::vector<SceneObject*> BuildBattle() {
    std::vector<SceneObject*> soldiers;
    for (int i = 0; i < kBattleSoldiers; ++i) {
        SceneObject& soldier = SceneObject::Create("Soldier");
        soldier.GetTransform().SetPosition(BattlePlace(i));
        SkinnedMeshRenderer& model = soldier.Add<SkinnedMeshRenderer>();
        for (const Limb& limb : kLimbs) {
            SceneObject& bone = SceneObject::Create("Bone", &soldier);
            bone.GetTransform().SetLocalPosition(limb.bonePosition);
            SkinnedPart part;
            part.mesh.size = limb.size;
            part.bone = &bone.GetTransform();
            model.parts.push_back(part);
        }
        model.RebuildParts();
        SceneObject& bar = SceneObject::Create("Health Bar", &soldier);
        bar.GetTransform().SetLocalPosition({0, 2.4f, 0});
        SpriteRenderer& fill = bar.Add<SpriteRenderer>();
        fill.size = {1, 0.15f};
        fill.RebuildQuad();
        fill.color = i < kBattleSoldiers / 2 ? Color(0.2f, 0.9f, 0.3f) : Color(0.9f, 0.2f, 0.2f);
        SceneObject& number = SceneObject::Create("Damage Value", &soldier);
        number.GetTransform().SetLocalPosition({0, 2.8f, 0});
        TextMesh& text = number.Add<TextMesh>();
        text.text = "-" + std::to_string(10 + i % 90);
        text.anchor = TextAlignment::MiddleCenter;
        soldiers.push_back(&soldier);
    }
    return soldiers;
}

enum class BattleView { Whole, FrontLine };

void AddBattleCamera(BattleView view) {
    SceneObject& camera = SceneObject::Create("Camera");
    if (view == BattleView::Whole) {
        // High over the middle, looking straight down: every soldier is in the picture.
        camera.GetTransform().SetPositionAndRotation({0, 140, 0}, Quaternion::Euler(90, 0, 0));
    } else {
        // Behind the near army and above it, looking across the line, as the game's camera does.
        camera.GetTransform().SetPositionAndRotation({0, 12, -30}, Quaternion::Euler(30, 0, 0));
    }
    camera.Add<Camera>();
}

// range(0): the BattleView.
void BM_BattleFrame(benchmark::State& state) {
    Engine engine;
    const RenderSystem& renderer = engine.Service<RenderSystem>();  // the null backend
    AddBattleCamera(static_cast<BattleView>(state.range(0)));
    BuildBattle();
    engine.StepFrames(10);
    long long counted = 0;
    for (auto _ : state) {
        const long long before = allocations;
        engine.Step();
        counted += allocations - before;
    }
    const RenderStats& stats = renderer.LastFrame();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["text_quads"] = stats.textQuads;
    state.counters["allocs_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"view"})
    ->Arg(static_cast<int>(BattleView::Whole))
    ->Arg(static_cast<int>(BattleView::FrontLine))
    ->Unit(benchmark::kMillisecond);

// The frame in which every soldier of the battle is destroyed, timed alone.
void BM_DestroyBattle(benchmark::State& state) {
    Engine engine;
    AddBattleCamera(BattleView::FrontLine);
    for (auto _ : state) {
        const std::vector<SceneObject*> soldiers = BuildBattle();
        engine.Step();
        const auto start = std::chrono::steady_clock::now();
        for (SceneObject* soldier : soldiers)
            engine::Destroy(*soldier);
        engine.Step();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_DestroyBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
