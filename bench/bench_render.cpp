// Frame time of the GL renderer offscreen (glFinish each frame, so the GPU's work is counted)
// with 200 box-sized meshes on a ground plane, at the phone's two common portrait sizes; the
// same boxes as one shape (one instanced call) and as 200 shapes (a call each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

void BuildScene(bool distinctShapes) {
    SceneObject& camera = SceneObject::Create("Camera");
    camera.GetTransform().SetPositionAndRotation({0, 14, -18}, Quaternion::Euler(35, 0, 0));
    camera.Add<Camera>();
    SceneObject& sun = SceneObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun.Add<Light>();
    MeshRenderer& ground = SceneObject::Create("Ground").Add<MeshRenderer>();
    ground.mesh.primitive = "Plane";
    ground.mesh.size = {40, 1, 40};
    ground.RebuildMesh();
    for (int i = 0; i < 200; ++i) {
        SceneObject& box = SceneObject::Create("Box");
        box.GetTransform().SetPosition(
            {static_cast<float>(i % 20) * 1.5f - 14, 0.5f, static_cast<float>(i / 20) * 1.5f - 7});
        MeshRenderer& renderer = box.Add<MeshRenderer>();
        if (distinctShapes) renderer.mesh.size = {1, 1 + static_cast<float>(i) * 0.001f, 1};
        renderer.RebuildMesh();
        renderer.GetMaterial().color = Color(0.2f + 0.004f * static_cast<float>(i), 0.5f, 0.8f);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Engine engine;
    Window window;
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    if (!window.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderSystem& renderer = engine.Service<RenderSystem>();
    renderer.SetBackend(std::make_unique<GlBackend>(window.IsEs()));
    Screen::SetSize(width, height);
    auto target = std::make_unique<RenderTarget>(width, height);
    renderer.SetTarget(target.get());
    BuildScene(state.range(2) != 0);
    engine.Step();
    renderer.Backend().Finish();
    for (auto _ : state) {
        engine.Step();
        renderer.Backend().Finish();
    }
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.LastFrame().triangles);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.SetTarget(nullptr);
    target.reset();
    renderer.SetBackend(nullptr);
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "distinct"})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
