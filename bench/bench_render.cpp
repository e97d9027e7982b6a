// Frame time of the GL renderer offscreen (glFinish each frame, so the GPU's work is counted)
// at the phone's two common portrait sizes, with 200 meshes on a ground plane: the same boxes as
// one shape (one instanced call) and as 200 shapes (a call each), and 200 soldier-sized capsules
// with their health bars (a dark back sprite and a coloured fill scaled to the health left).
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
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

// The values travel as plain integers in the benchmark's third argument and are cast back in
// BM_RenderFrame, so each Args row must pass one of these.
enum class Crowd { Boxes, DistinctBoxes, Soldiers };

// The bar is a child of the soldier and the fill a child of the bar, so their positions are
// relative and only the soldier is placed in the world.
void AddSoldier(int i, Vector3 position) {
    SceneObject& soldier = SceneObject::Create("Soldier");
    soldier.GetTransform().SetPosition(position);
    MeshRenderer& body = soldier.Add<MeshRenderer>();
    body.mesh.primitive = "Capsule";
    body.mesh.radius = 0.35f;
    body.mesh.height = 1.6f;
    // Called once the shape's fields are set, since the mesh is built from them; RebuildQuad
    // follows size and pivot below for the same reason.
    body.RebuildMesh();
    body.GetMaterial().color = i % 2 ? Color(0.85f, 0.2f, 0.2f) : Color(0.2f, 0.35f, 0.9f);

    // The bar hangs over the head and faces the camera, which looks along +z.
    SceneObject& bar = SceneObject::Create("HealthBar", &soldier);
    bar.GetTransform().SetLocalPosition({0, 2.1f, 0});
    SpriteRenderer& back = bar.Add<SpriteRenderer>();
    back.size = {1, 0.15f};
    back.RebuildQuad();
    back.color = Color(0.1f, 0.1f, 0.1f, 0.8f);
    SceneObject& fill = SceneObject::Create("Fill", &bar);
    // With the pivot at its left edge, the fill keeps its left end at -0.5 and shortens from the
    // right. The small step towards -z, where the camera stands, puts it in front of the back
    // sprite.
    fill.GetTransform().SetLocalPosition({-0.5f, 0, -0.01f});
    // Health runs from 0.3 for soldier 0 through 0.65 for soldier 100 to 0.9965 for soldier 199,
    // so no fill grows wider than 1.
    fill.GetTransform().SetLocalScale({0.3f + 0.0035f * static_cast<float>(i), 1, 1});
    SpriteRenderer& fillSprite = fill.Add<SpriteRenderer>();
    fillSprite.size = {1, 0.15f};
    fillSprite.pivot = {0, 0.5f};
    fillSprite.RebuildQuad();
    fillSprite.color = Color(0.2f, 0.9f, 0.3f);
    fillSprite.sortingOrder = 1;
}

void BuildScene(Crowd crowd) {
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
        // Twenty columns by ten rows, 1.5 apart: object 0 stands at x -14, z -7 and object 199 at
        // x 14.5, z 6.5, well inside the 40 by 40 ground.
        const Vector3 position{static_cast<float>(i % 20) * 1.5f - 14, 0.5f,
                               static_cast<float>(i / 20) * 1.5f - 7};
        if (crowd == Crowd::Soldiers) {
            // Lifts the centre to 0.8, half the capsule's height of 1.6, so that the soldier
            // stands on the ground.
            AddSoldier(i, position + Vector3(0, 0.3f, 0));
            continue;
        }
        SceneObject& box = SceneObject::Create("Box");
        box.GetTransform().SetPosition(position);
        MeshRenderer& renderer = box.Add<MeshRenderer>();
        // Heights go from 1 to 1.199 in steps of 0.001: too little to change the picture much, yet
        // no two boxes have the same shape to share in an instanced call.
        if (crowd == Crowd::DistinctBoxes)
            renderer.mesh.size = {1, 1 + static_cast<float>(i) * 0.001f, 1};
        renderer.RebuildMesh();
        // Both box crowds get the same colours, so colour does not explain a difference between
        // their times.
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
    // The window is there for its GL context; the frames are drawn into the target below, which
    // has the size being measured.
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    // Waiting for the display's refresh would hide the cost of a frame.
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
    BuildScene(static_cast<Crowd>(state.range(2)));
    // One untimed frame, finished before the loop, keeps first-frame work such as the objects'
    // start-up out of the measurement.
    engine.Step();
    renderer.Backend().Finish();
    for (auto _ : state) {
        engine.Step();
        renderer.Backend().Finish();
    }
    // These figures come from the last frame alone; nothing in the scene moves or is added, so it
    // stands for the others.
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.LastFrame().triangles);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The target is detached before it is freed, and the backend dropped while the window is still
    // open, as the engine, declared first, is destroyed last.
    renderer.SetTarget(nullptr);
    target.reset();
    renderer.SetBackend(nullptr);
}
// Real time is used because waiting for the GPU may take little CPU time, which would make the
// frames look cheaper and raise the fps counter.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "crowd"})
    ->Args({540, 960, static_cast<int>(Crowd::Boxes)})
    ->Args({1080, 1920, static_cast<int>(Crowd::Boxes)})
    ->Args({540, 960, static_cast<int>(Crowd::DistinctBoxes)})
    ->Args({1080, 1920, static_cast<int>(Crowd::DistinctBoxes)})
    ->Args({540, 960, static_cast<int>(Crowd::Soldiers)})
    ->Args({1080, 1920, static_cast<int>(Crowd::Soldiers)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
