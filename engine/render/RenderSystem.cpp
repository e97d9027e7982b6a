#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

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
    DrawUi();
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
    pass.cameraRight = camera.GetTransform().Right();
    pass.cameraUp = camera.GetTransform().Up();
    backend_->BeginCamera(pass);

    CollectItems(camera, view);
    // The stable algorithms take a buffer from the heap each call: plain ones with the
    // collection order as the last key give the same order without it.
    const auto spritesBegin =
        std::partition(items_.begin(), items_.end(), [](const Item& i) { return !i.sprite; });
    std::sort(items_.begin(), spritesBegin, [](const Item& a, const Item& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
        return a.sequence < b.sequence;
    });
    std::sort(spritesBegin, items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= items_.size(); ++i) {
        if (i == items_.size() || items_[i].mesh != items_[begin].mesh ||
            items_[i].shader != items_[begin].shader || items_[i].sprite != items_[begin].sprite ||
            items_[i].text != items_[begin].text) {
            if (items_[begin].text)
                FlushText(begin, i);
            else
                Flush(begin, i);
            begin = i;
        }
    }
    DrawParticles(camera);
    DrawDebugLines();
}

void RenderSystem::CollectItems(const Camera& camera, const Matrix4x4& view) {
    items_.clear();
    for (const Renderer* renderer : Renderer::AllRenderers()) {
        if (!renderer->IsDrawn()) continue;
        if ((camera.cullingMask & (1 << renderer->Owner().Layer())) == 0) continue;
        const int layer = renderer->SortingLayerIndex();
        if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer)) {
            for (std::size_t i = 0; i < skinned->parts.size(); ++i) {
                Item item{};
                item.renderer = renderer;
                item.layer = layer;
                item.order = renderer->sortingOrder;
                item.sequence = items_.size();
                std::size_t slot = 0;
                if (!skinned->TryGetPart(i, item.mesh, item.localToWorld, slot)) continue;
                const Material& material = renderer->DrawnMaterial(slot);
                item.shader = material.shader;
                item.color = material.color;
                items_.push_back(item);
            }
            continue;
        }
        const bool sprite = renderer->IsSprite();
        const bool text = renderer->IsText();
        const Material& material = renderer->DrawnMaterial();
        const ShaderKind shader = sprite ? ShaderKind::Sprite : material.shader;
        Color color = material.color;
        if (text) {
            color = color * static_cast<const TextMesh*>(renderer)->color;
        } else if (sprite) {
            color = color * static_cast<const SpriteRenderer*>(renderer)->color;
        }
        const Transform& transform = renderer->GetTransform();
        const float depth = view.MultiplyPoint(transform.Position()).z;
        items_.push_back({renderer->DrawnMesh(), renderer, transform.LocalToWorldMatrix(), color,
                          shader, sprite, text, layer, renderer->sortingOrder, depth,
                          items_.size()});
    }
}

void RenderSystem::DrawParticles(const Camera& camera) {
    for (bool round : {false, true}) {
        particleData_.clear();
        for (const ParticleRenderer* renderer : ParticleRenderer::AllRenderers()) {
            if (!renderer->enabled) continue;
            if (static_cast<int>(renderer->shape == ParticleRenderer::Shape::Round) !=
                static_cast<int>(round)) {
                continue;
            }
            if ((camera.cullingMask & (1 << renderer->Owner().Layer())) == 0) continue;
            const ParticleSystem* system = renderer->System();
            if (!system || system->ParticleCount() == 0) continue;
            const Matrix4x4 toWorld = system->SimulationToWorld();
            const Color tint = renderer->color;
            for (const Particle& p : system->Particles()) {
                const Vector3 w = toWorld.MultiplyPoint(p.position);
                const Color c = p.color * tint;
                particleData_.insert(particleData_.end(),
                                     {w.x, w.y, w.z, p.size, p.rotation, c.r, c.g, c.b, c.a});
            }
        }
        if (particleData_.empty()) continue;
        const int count = static_cast<int>(particleData_.size()) / kParticleFloats;
        backend_->DrawParticles(particleData_.data(), count, round);
        stats_.particles += count;
    }
}

void RenderSystem::DrawUi() {
    // An engine without a canvas has no UI system, and drawing makes none.
    ui::UiSystem* system = Engine::Current().FindService<ui::UiSystem>();
    if (!system) return;
    const ui::UiDrawList& list = system->DrawList();
    if (list.Quads().empty()) return;
    screenData_.clear();
    // Two triangles per quad: bottom-left, top-left, top-right and bottom-left, top-right,
    // bottom-right.
    constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (const ui::UiQuad& quad : list.Quads()) {
        const float glyph = quad.texture == ui::UiDrawList::kGlyphAtlasTexture ? 1.0f : 0.0f;
        const Rect uv = quad.uv;
        const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
        const Vector2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        const Color c = quad.color;
        for (int corner : kCorners) {
            const Vector2 p = quad.corners[static_cast<std::size_t>(corner)];
            screenData_.insert(screenData_.end(),
                               {p.x, p.y, uvs[corner].x, uvs[corner].y, c.r, c.g, c.b, c.a, glyph});
        }
    }
    AlphaImage atlas;
    if (const GlyphAtlas* glyphs = ui::UiDrawList::Atlas()) {
        atlas = {glyphs->width, glyphs->height, glyphs->alpha.data()};
    }
    const int vertices = static_cast<int>(screenData_.size()) / kScreenVertexFloats;
    backend_->DrawScreen(screenData_.data(), vertices, Screen::Width(), Screen::Height(), atlas);
    stats_.uiQuads = static_cast<int>(list.Quads().size());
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
    if (begin >= end || !items_[begin].mesh) return;
    instanceData_.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const Matrix4x4& model = items_[i].localToWorld;
        instanceData_.insert(instanceData_.end(), model.m, model.m + 16);
        const Color color = items_[i].color;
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

void RenderSystem::FlushText(std::size_t begin, std::size_t end) {
    const Font* font = Font::Default();
    if (begin >= end || !font) return;
    textData_.clear();
    // Two triangles per glyph, as the UI's: bottom-left, top-left, top-right and bottom-left,
    // top-right, bottom-right; the atlas's v runs down from its top row.
    constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = begin; i < end; ++i) {
        const auto& text = static_cast<const TextMesh&>(*items_[i].renderer);
        const Matrix4x4& model = items_[i].localToWorld;
        const Color c = items_[i].color;
        for (const TextMesh::Quad& quad : text.Quads()) {
            const Rect& r = quad.rect;
            const Vector3 corners[4] = {model.MultiplyPoint({r.XMin(), r.YMin(), 0}),
                                        model.MultiplyPoint({r.XMin(), r.YMax(), 0}),
                                        model.MultiplyPoint({r.XMax(), r.YMax(), 0}),
                                        model.MultiplyPoint({r.XMax(), r.YMin(), 0})};
            const float u0 = quad.uv.x, v0 = quad.uv.y;
            const float u1 = quad.uv.x + quad.uv.width, v1 = quad.uv.y + quad.uv.height;
            const Vector2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
            for (int corner : kCorners) {
                const Vector3 p = corners[corner];
                textData_.insert(textData_.end(),
                                 {p.x, p.y, p.z, uvs[corner].x, uvs[corner].y, c.r, c.g, c.b, c.a});
            }
        }
    }
    if (textData_.empty()) return;
    const GlyphAtlas& glyphs = font->Atlas();
    const AlphaImage atlas{glyphs.width, glyphs.height, glyphs.alpha.data()};
    const int vertices = static_cast<int>(textData_.size()) / kWorldTextVertexFloats;
    backend_->DrawWorldText(textData_.data(), vertices, atlas);
    ++stats_.drawCalls;
    stats_.textQuads += vertices / 6;
}

}  // namespace engine
