#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// How far the sky's bottom fades from the clear colour towards white.
constexpr float kHorizonFade = 0.45f;

// A key whose unsigned order puts the deepest first: the depth's bits turned so that unsigned
// order is the reverse of float order, above the particle's index.
std::uint64_t FarFirstKey(float depth, std::uint32_t index) {
    auto bits = std::bit_cast<std::uint32_t>(depth);
    const std::uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return (static_cast<std::uint64_t>(~ascending) << 32) | index;
}

// Sorts keys made in index order by their upper half, a byte at a time from the lowest (a
// stable radix sort): equal depths stay in index order, so the picture does not flicker, and
// thousands of particles sort in a few passes where a comparison sort takes many times longer.
void SortByDepth(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    scratch.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::uint32_t, 257> start{};
        for (std::uint64_t key : keys)
            ++start[((key >> shift) & 0xFF) + 1];
        // A byte that every key shares orders nothing.
        if (std::find(start.begin(), start.end(), keys.size()) != start.end()) continue;
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        for (std::uint64_t key : keys)
            scratch[start[(key >> shift) & 0xFF]++] = key;
        keys.swap(scratch);
    }
}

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
    // By depth, equal ones in enable order. There are few cameras: an insertion sort needs no
    // buffer, where std::stable_sort would take one every frame.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) {
            std::swap(cameras_[j], cameras_[j - 1]);
        }
    }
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

void RenderSystem::RenderCameras(const std::vector<Camera*>& cameras, RenderTarget& target) {
    const RenderStats frame = stats_;
    backend_->BeginFrame(&target, target.Width(), target.Height());
    bool first = true;
    for (const Camera* camera : cameras) {
        if (!camera) continue;
        DrawCamera(*camera, first);
        first = false;
    }
    backend_->EndFrame();
    stats_ = frame;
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
    pass.cameraPosition = camera.GetTransform().Position();
    if (const RenderSettings* settings = RenderSettings::Current();
        settings && settings->FogDrawn()) {
        pass.fog = true;
        pass.fogColor = settings->fogColor;
        pass.fogStart = settings->fogStartDistance;
        pass.fogEnd = settings->fogEndDistance;
    }
    backend_->BeginCamera(pass);

    CollectItems(camera, view);
    // The stable algorithms take a buffer from the heap each call: plain ones with the
    // collection order as the last key give the same order without it.
    const auto spritesBegin =
        std::partition(items_.begin(), items_.end(), [](const Item& i) { return !i.sprite; });
    std::sort(items_.begin(), spritesBegin, [](const Item& a, const Item& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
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
            items_[i].texture != items_[begin].texture || items_[i].text != items_[begin].text) {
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
                item.texture = material.DrawnTexture();
                item.color = material.color;
                items_.push_back(item);
            }
            continue;
        }
        const bool sprite = renderer->IsSprite();
        const bool text = renderer->IsText();
        const Material& material = renderer->DrawnMaterial();
        const ShaderKind shader = sprite ? ShaderKind::Sprite : material.shader;
        const Color color = material.color * renderer->TintColor();
        const Transform& transform = renderer->GetTransform();
        float depth = view.MultiplyPoint(transform.Position()).z;
        // A broken transform must not break the sort's ordering.
        if (std::isnan(depth)) depth = 0;
        // Text draws with the glyph atlas: a texture would only split its runs.
        const Texture* texture = text ? nullptr : material.DrawnTexture();
        items_.push_back({renderer->DrawnMesh(), renderer, transform.LocalToWorldMatrix(), color,
                          shader, texture, sprite, text, layer, renderer->sortingOrder, depth,
                          items_.size()});
    }
}

void RenderSystem::DrawParticles(const Camera& camera) {
    // Blended quads only look right drawn far to near, across every renderer: gather them all
    // with their view depth, sort, and draw each stretch of one shape in one call.
    particleData_.clear();
    particleOrder_.clear();
    particleRound_.clear();
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    // The view matrix is rigid: a point's depth is its third row (column-major) applied to it.
    const float* depthRow = view.m;
    for (const ParticleRenderer* renderer : ParticleRenderer::AllRenderers()) {
        if (!renderer->enabled) continue;
        if ((camera.cullingMask & (1 << renderer->Owner().Layer())) == 0) continue;
        const ParticleSystem* system = renderer->System();
        if (!system || system->ParticleCount() == 0) continue;
        const std::uint8_t round = renderer->shape == ParticleRenderer::Shape::Round ? 1 : 0;
        const Matrix4x4 toWorld = system->SimulationToWorld();
        const Color tint = renderer->color;
        for (const Particle& p : system->Particles()) {
            const Vector3 w = toWorld.MultiplyPoint(p.position);
            const float depth =
                depthRow[2] * w.x + depthRow[6] * w.y + depthRow[10] * w.z + depthRow[14];
            const Color c = p.color * tint;
            particleOrder_.push_back(
                FarFirstKey(depth, static_cast<std::uint32_t>(particleRound_.size())));
            particleRound_.push_back(round);
            particleData_.insert(particleData_.end(),
                                 {w.x, w.y, w.z, p.size, p.rotation, c.r, c.g, c.b, c.a});
        }
    }
    if (particleOrder_.empty()) return;
    SortByDepth(particleOrder_, particleScratch_);
    particleSorted_.resize(particleData_.size());
    float* to = particleSorted_.data();
    for (std::uint64_t key : particleOrder_) {
        const float* from =
            particleData_.data() + static_cast<std::size_t>(key & 0xFFFFFFFFu) * kParticleFloats;
        to = std::copy(from, from + kParticleFloats, to);
    }
    std::size_t runBegin = 0;
    for (std::size_t i = 1; i <= particleOrder_.size(); ++i) {
        const std::uint8_t round = particleRound_[particleOrder_[runBegin] & 0xFFFFFFFFu];
        if (i < particleOrder_.size() && particleRound_[particleOrder_[i] & 0xFFFFFFFFu] == round)
            continue;
        const int count = static_cast<int>(i - runBegin);
        backend_->DrawParticles(particleSorted_.data() + runBegin * kParticleFloats, count,
                                round != 0);
        stats_.particles += count;
        runBegin = i;
    }
}

void RenderSystem::DrawUi() {
    // An engine without a canvas has no UI system, and drawing makes none.
    ui::UiSystem* system = Engine::Current().FindService<ui::UiSystem>();
    if (!system) return;
    const ui::UiDrawList& list = system->DrawList();
    if (list.Quads().empty()) return;
    screenData_.clear();
    screenRuns_.clear();
    screenRuns_.push_back({});
    // Two triangles per quad: bottom-left, top-left, top-right and bottom-left, top-right,
    // bottom-right.
    constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (const ui::UiQuad& quad : list.Quads()) {
        float fill = kScreenPlain;
        if (quad.texture == ui::UiDrawList::kGlyphAtlasTexture) {
            fill = kScreenGlyph;
        } else if (quad.texture == ui::UiDrawList::kSpriteTexture) {
            if (const Texture* texture = SpriteTexture(quad.sprite)) {
                fill = kScreenTextured;
                // A run samples one texture: a sprite of another starts the next run.
                ScreenRun& run = screenRuns_.back();
                if (run.texture && run.texture != texture) {
                    const int first = run.firstVertex + run.vertexCount;
                    screenRuns_.push_back({first, 0, texture});
                } else {
                    run.texture = texture;
                }
            }
        }
        const Rect uv = quad.uv;
        const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
        const Vector2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        const Color c = quad.color;
        for (int corner : kCorners) {
            const Vector2 p = quad.corners[static_cast<std::size_t>(corner)];
            screenData_.insert(screenData_.end(),
                               {p.x, p.y, uvs[corner].x, uvs[corner].y, c.r, c.g, c.b, c.a, fill});
        }
        screenRuns_.back().vertexCount += 6;
    }
    AlphaImage atlas;
    if (const GlyphAtlas* glyphs = ui::UiDrawList::Atlas()) {
        atlas = {glyphs->width, glyphs->height, glyphs->alpha.data()};
    }
    const int vertices = static_cast<int>(screenData_.size()) / kScreenVertexFloats;
    backend_->DrawScreen(screenData_.data(), vertices, Screen::Width(), Screen::Height(), atlas,
                         screenRuns_);
    stats_.uiQuads = static_cast<int>(list.Quads().size());
}

const Texture* RenderSystem::SpriteTexture(std::string_view path) {
    if (auto it = spriteTextures_.find(path); it != spriteTextures_.end()) return it->second;
    std::string problem;
    const Texture* texture = Texture::Load(Texture::DefaultRoot(), std::string(path), problem);
    if (!texture) {
        Log::Error("UI sprite '" + std::string(path) + "': " + problem + "; drawn in its colour");
    }
    // Failures are kept too, so that a missing picture is reported once, not every frame.
    spriteTextures_.emplace(std::string(path), texture);
    return texture;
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
    batch.texture = items_[begin].texture;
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
