#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// How far the sky's bottom fades from the clear colour towards white.
constexpr float kHorizonFade = 0.45f;

}  // namespace

RenderSystem::RenderSystem() : backend_(std::make_unique<NullBackend>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::Render() {
    stats_ = {};
    const int width = target_ ? target_->Width() : Screen::Width();
    const int height = target_ ? target_->Height() : Screen::Height();
    backend_->BeginFrame(target_, width, height);
    cameras_.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    bool first = true;
    for (const Camera* camera : cameras_) {
        DrawCamera(*camera, first);
        first = false;
        ++stats_.cameras;
    }
    backend_->EndFrame();
    DebugLines::Age(Time::DeltaTime());
}

void RenderSystem::DrawCamera(const Camera& camera, bool first) {
    CameraPass pass;
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    pass.viewProjection = camera.ProjectionMatrix() * view;
    if (const Light* light = Light::Main()) {
        pass.lightDirection = light->Direction().Normalized();
        pass.lightColor = light->color * light->intensity;
        pass.ambientColor = light->ambientColor;
    } else {
        pass.lightDirection = Vector3(0.3f, -1, 0.2f).Normalized();
        pass.lightColor = Color(0.8f, 0.8f, 0.8f, 1);
        pass.ambientColor = Color(0.4f, 0.4f, 0.4f, 1);
    }
    pass.skyTop = camera.clearColor;
    pass.skyBottom = Color::Lerp(camera.clearColor, Color::White(), kHorizonFade);
    pass.clearColor = first;
    backend_->BeginCamera(pass);

    items_.clear();
    for (const Renderer* renderer : Renderer::AllRenderers()) {
        if (!renderer->IsDrawn()) continue;
        if ((camera.cullingMask & (1 << renderer->Owner().Layer())) == 0) continue;
        const bool sprite = renderer->IsSprite();
        const ShaderKind shader = sprite ? ShaderKind::Sprite : renderer->DrawnMaterial().shader;
        const float depth = view.MultiplyPoint(renderer->GetTransform().Position()).z;
        items_.push_back({renderer->DrawnMesh(), renderer, shader, sprite,
                          renderer->SortingLayerIndex(), renderer->sortingOrder, depth});
    }
    const auto spritesBegin = std::stable_partition(items_.begin(), items_.end(),
                                                    [](const Item& i) { return !i.sprite; });
    std::sort(items_.begin(), spritesBegin, [](const Item& a, const Item& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        return a.mesh->Id() < b.mesh->Id();
    });
    std::stable_sort(spritesBegin, items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= items_.size(); ++i) {
        if (i == items_.size() || items_[i].mesh != items_[begin].mesh ||
            items_[i].shader != items_[begin].shader || items_[i].sprite != items_[begin].sprite) {
            Flush(begin, i);
            begin = i;
        }
    }
    DrawDebugLines();
}

void RenderSystem::DrawDebugLines() {
    for (bool depthTest : {true, false}) {
        lineData_.clear();
        for (const DebugLines::Line& line : DebugLines::Lines()) {
            if (line.depthTest != depthTest) continue;
            const Color c = line.color;
            lineData_.insert(lineData_.end(),
                             {line.start.x, line.start.y, line.start.z, c.r, c.g, c.b, c.a,
                              line.end.x, line.end.y, line.end.z, c.r, c.g, c.b, c.a});
        }
        if (lineData_.empty()) continue;
        const int vertices = static_cast<int>(lineData_.size()) / kLineVertexFloats;
        backend_->DrawLines(lineData_.data(), vertices, depthTest);
        stats_.lines += vertices / 2;
    }
}

void RenderSystem::Flush(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    instanceData_.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const Renderer& renderer = *items_[i].renderer;
        const Matrix4x4 model = renderer.GetTransform().LocalToWorldMatrix();
        instanceData_.insert(instanceData_.end(), model.m, model.m + 16);
        Color color = renderer.DrawnMaterial().color;
        if (items_[i].sprite) color = color * static_cast<const SpriteRenderer&>(renderer).color;
        instanceData_.insert(instanceData_.end(), {color.r, color.g, color.b, color.a});
    }
    DrawBatch batch;
    batch.mesh = items_[begin].mesh;
    batch.shader = items_[begin].shader;
    batch.instances = instanceData_.data();
    batch.instanceCount = static_cast<int>(end - begin);
    backend_->Draw(batch);
    ++stats_.drawCalls;
    stats_.instances += batch.instanceCount;
    stats_.triangles +=
        static_cast<std::int64_t>(batch.mesh->TriangleCount()) * batch.instanceCount;
}

}  // namespace engine
