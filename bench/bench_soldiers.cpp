// The renderer's CPU side for a battle's worth of soldiers, headless (the null backend): 50
// figures of six rigid parts each with a damage number over it. The same parts as a skinned
// renderer on bones and as one MeshRenderer per part object, and the damage numbers changing
// every frame or not. Allocations inside the timed frames are counted (allocs_per_frame should
// be 0 once warm: the text's layout keeps its buffers when the string changes length little).
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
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

}  // namespace
