#include "engine/render/SpriteRenderer.h"

#include <array>
#include <map>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Bars over a crowd of soldiers all have one size: sharing their quad lets the renderer draw
// them in one instanced call.
std::shared_ptr<const Mesh> SharedQuad(Vector2 size, Vector2 pivot) {
    static std::map<std::array<float, 4>, std::weak_ptr<const Mesh>> cache;
    const std::array<float, 4> key{size.x, size.y, pivot.x, pivot.y};
    if (auto found = cache.find(key); found != cache.end()) {
        if (auto shared = found->second.lock()) return shared;
    }
    // A bar resized every frame must not grow the table: quads nobody draws go.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    auto shared = std::make_shared<const Mesh>(Mesh::Quad(size, pivot));
    cache[key] = shared;
    return shared;
}

}  // namespace

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("color", color);
    v.Field("size", size);
    v.Field("pivot", pivot);
}

void SpriteRenderer::OnCreate() {
    RebuildQuad();
}

void SpriteRenderer::RebuildQuad() {
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("SpriteRenderer on '" + Owner().Name() + "': size must be positive");
        quad_.reset();
        return;
    }
    quad_ = SharedQuad(size, pivot);
    quadBounds_ = quad_->ComputeBounds();
}

bool SpriteRenderer::TryGetLocalBounds(Bounds& bounds) const {
    bounds = quadBounds_;
    return quad_ != nullptr;
}

RB_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer");

}  // namespace engine
