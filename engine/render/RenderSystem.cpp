#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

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
#include "engine/render/Prefetch.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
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

// The planes of a view-projection's clip volume (left, right, bottom, top, near, far), each as
// (x, y, z, w): a world point p is on the inner side where x p.x + y p.y + z p.z + w >= 0.
std::array<Vector4, 6> ClipPlanes(const Matrix4x4& vp) {
    auto row = [&vp](int r) { return Vector4(vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)); };
    const Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
    return {w + x, w - x, w + y, w - y, w + z, w - z};
}

// Whether the box `local`, placed by the affine `toWorld`, lies wholly on the outer side of one
// of the planes. Conservative: a box across a corner of the volume may pass while outside it,
// and one with a NaN anywhere is never outside.
bool Outside(const std::array<Vector4, 6>& planes, const Bounds& local, const Matrix4x4& toWorld) {
    const Vector3 centre = toWorld.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    const float* m = toWorld.m;
    // The world box around the placed one: each axis reaches as far as the columns add up to.
    const Vector3 reach(std::fabs(m[0]) * e.x + std::fabs(m[4]) * e.y + std::fabs(m[8]) * e.z,
                        std::fabs(m[1]) * e.x + std::fabs(m[5]) * e.y + std::fabs(m[9]) * e.z,
                        std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z);
    for (const Vector4& p : planes) {
        const float distance = p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w;
        const float radius =
            std::fabs(p.x) * reach.x + std::fabs(p.y) * reach.y + std::fabs(p.z) * reach.z;
        if (distance < -radius) return true;
    }
    return false;
}

// How many renderers ahead CollectItems asks for each step of the next renderers' memory.
constexpr std::size_t kPrefetchStep = 6;

// Whether the affine matrix turns space inside out (an odd number of negative scales).
bool Mirrors(const Matrix4x4& m) {
    const float* a = m.m;
    const float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                      a[8] * (a[1] * a[6] - a[5] * a[2]);
    return det < 0;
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

    CollectItems(camera, view, pass.viewProjection);
    SortItems();
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= order_.size(); ++i) {
        if (i < order_.size()) {
            const Item& item = items_[order_[i]];
            const Item& first = items_[order_[begin]];
            if (item.mesh == first.mesh && item.shader == first.shader &&
                item.sprite == first.sprite && item.texture == first.texture &&
                item.text == first.text && item.cullBackFaces == first.cullBackFaces) {
                continue;
            }
        }
        if (items_[order_[begin]].text)
            FlushText(begin, i);
        else
            Flush(begin, i);
        begin = i;
    }
    DrawParticles(camera);
    DrawDebugLines();
}

void RenderSystem::CollectItems(const Camera& camera, const Matrix4x4& view,
                                const Matrix4x4& viewProjection) {
    items_.clear();
    instances_.clear();
    spriteKeys_.clear();
    textures_.clear();
    const std::array<Vector4, 6> planes = ClipPlanes(viewProjection);
    const bool everyLayer = camera.cullingMask == -1;
    DrawnPart part;
    const std::vector<Renderer*>& live = Renderer::AllRenderers();
    for (std::size_t r = 0; r < live.size(); ++r) {
        // The renderers, their objects and transforms lie all over the heap and a frame reads
        // them once: ask for the memory of the next ones while this one is worked on, each step
        // a few renderers after the one it needs (the renderer, then its object, then its
        // transform).
        if (r + 3 * kPrefetchStep < live.size()) Prefetch(live[r + 3 * kPrefetchStep]);
        if (r + 2 * kPrefetchStep < live.size()) live[r + 2 * kPrefetchStep]->PrefetchForDraw(0);
        if (r + kPrefetchStep < live.size()) live[r + kPrefetchStep]->PrefetchForDraw(1);
        const Renderer* renderer = live[r];
        // IsDrawn() without its walk up the hierarchy: a renderer is in the live list from its
        // OnEnable to its OnDisable, while its object is active in the hierarchy.
        if (!renderer->enabled || !renderer->HasContent()) continue;
        // A camera that sees every layer need not look at the renderer's object for its layer.
        if (!everyLayer && (camera.cullingMask & (1 << renderer->Owner().Layer())) == 0) continue;
        const bool sprite = renderer->IsSprite();
        const bool text = renderer->IsText();
        const Color tint = renderer->TintColor();
        // A sprite's order: its layer, its order, far to near by where its object stands.
        std::uint64_t spriteMajor = 0;
        float spriteDepth = 0;
        if (sprite) {
            const auto layer = static_cast<std::uint32_t>(renderer->SortingLayerIndex());
            const auto order = static_cast<std::uint32_t>(renderer->sortingOrder) ^ 0x80000000u;
            spriteMajor = (static_cast<std::uint64_t>(layer) << 32) | order;
            spriteDepth = view.MultiplyPoint(renderer->GetTransform().Position()).z;
            // A broken transform must not break the sort's ordering; -0 and 0 are one depth.
            if (std::isnan(spriteDepth) || spriteDepth == 0) spriteDepth = 0;
        }
        const Material* material = nullptr;
        std::size_t materialSlot = 0;
        ShaderKind shader = ShaderKind::Lit;
        const Texture* texture = nullptr;
        Color color;
        const std::size_t count = renderer->PartCount();
        for (std::size_t i = 0; i < count; ++i) {
            if (!renderer->TryGetDrawnPart(i, part)) continue;
            if (part.bounded && Outside(planes, part.localBounds, part.localToWorld)) {
                ++stats_.culled;
                continue;
            }
            if (!material || part.materialSlot != materialSlot) {
                materialSlot = part.materialSlot;
                material = &renderer->DrawnMaterial(materialSlot);
                shader = sprite ? ShaderKind::Sprite : material->shader;
                // Text draws with the glyph atlas: a texture would only split its runs.
                texture = text ? nullptr : material->DrawnTexture();
                color = material->color * tint;
                const auto at = std::lower_bound(textures_.begin(), textures_.end(), texture,
                                                 std::less<const Texture*>());
                if (at == textures_.end() || *at != texture) textures_.insert(at, texture);
            }
            const bool cull = part.mesh && part.mesh->closed && shader != ShaderKind::Sprite &&
                              !Mirrors(part.localToWorld);
            const auto index = static_cast<std::uint32_t>(items_.size());
            items_.push_back({part.mesh, renderer, texture, shader, sprite, text, cull});
            instances_.resize(instances_.size() + kInstanceFloats);
            float* instance = instances_.data() + instances_.size() - kInstanceFloats;
            std::copy(part.localToWorld.m, part.localToWorld.m + 16, instance);
            instance[16] = color.r;
            instance[17] = color.g;
            instance[18] = color.b;
            instance[19] = color.a;
            if (sprite) spriteKeys_.push_back({spriteMajor, FarFirstKey(spriteDepth, index)});
        }
    }
}

// Sorts keys by major, then by the upper half of minor, a byte at a time from the lowest (a
// stable radix sort: equal keys keep their collection order). A byte every key shares orders
// nothing and is skipped, so that keys differing in a few bytes sort in a few passes.
void RenderSystem::SortKeys(std::vector<SortKey>& keys, std::vector<SortKey>& scratch) {
    if (keys.size() < 2) return;
    constexpr int kBytes = 12;
    auto byteOf = [](const SortKey& key, int b) -> std::size_t {
        return b < 4 ? (key.minor >> (32 + 8 * b)) & 0xFF : (key.major >> (8 * (b - 4))) & 0xFF;
    };
    std::array<std::array<std::uint32_t, 256>, kBytes> counts{};
    for (const SortKey& key : keys) {
        for (int b = 0; b < kBytes; ++b)
            ++counts[static_cast<std::size_t>(b)][byteOf(key, b)];
    }
    scratch.resize(keys.size());
    for (int b = 0; b < kBytes; ++b) {
        std::array<std::uint32_t, 256>& count = counts[static_cast<std::size_t>(b)];
        if (count[byteOf(keys[0], b)] == keys.size()) continue;
        std::uint32_t start = 0;
        for (std::uint32_t& c : count)
            start += std::exchange(c, start);
        for (const SortKey& key : keys)
            scratch[count[byteOf(key, b)]++] = key;
        keys.swap(scratch);
    }
}

void RenderSystem::SortItems() {
    // Meshes by shader, texture and mesh (and back faces culled first), so that each batch is
    // one run; textures by their rank among this camera's.
    opaqueKeys_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.sprite) continue;
        const auto rank =
            static_cast<std::uint64_t>(std::lower_bound(textures_.begin(), textures_.end(),
                                                        item.texture, std::less<const Texture*>()) -
                                       textures_.begin());
        // A mesh id beyond 40 bits would only cost batching, never what is drawn: runs split
        // on the mesh itself.
        const std::uint64_t mesh = item.mesh ? item.mesh->Id() & ((std::uint64_t{1} << 40) - 1) : 0;
        const std::uint64_t major =
            (static_cast<std::uint64_t>(item.shader) << 62) | ((rank & 0x3FFFFF) << 40) | mesh;
        const std::uint64_t culled = item.cullBackFaces ? 0 : 1;
        opaqueKeys_.push_back({major, (culled << 32) | i});
    }
    SortKeys(opaqueKeys_, keyScratch_);
    SortKeys(spriteKeys_, keyScratch_);
    order_.clear();
    for (const std::vector<SortKey>* keys : {&opaqueKeys_, &spriteKeys_}) {
        for (const SortKey& key : *keys)
            order_.push_back(static_cast<std::uint32_t>(key.minor & 0xFFFFFFFFu));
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
    if (begin >= end || !items_[order_[begin]].mesh) return;
    const Item& first = items_[order_[begin]];
    instanceData_.resize((end - begin) * kInstanceFloats);
    float* to = instanceData_.data();
    for (std::size_t i = begin; i < end; ++i) {
        const float* from = instances_.data() + std::size_t{order_[i]} * kInstanceFloats;
        to = std::copy(from, from + kInstanceFloats, to);
    }
    DrawBatch batch;
    batch.mesh = first.mesh;
    batch.shader = first.shader;
    batch.texture = first.texture;
    batch.cullBackFaces = first.cullBackFaces;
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
        const auto& text = static_cast<const TextMesh&>(*items_[order_[i]].renderer);
        const float* instance = instances_.data() + std::size_t{order_[i]} * kInstanceFloats;
        Matrix4x4 model;
        std::copy(instance, instance + 16, model.m);
        const Color c(instance[16], instance[17], instance[18], instance[19]);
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
