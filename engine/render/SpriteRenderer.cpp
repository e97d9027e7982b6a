#include "engine/render/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace engine {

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
    quad_ = std::make_shared<const Mesh>(Mesh::Quad(size, pivot));
}

RB_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer");

}  // namespace engine
