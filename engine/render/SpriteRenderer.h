#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A flat coloured quad in the object's xy plane facing -z, blended over what is behind it.
/// The drawn colour is `color` times the material's.
class SpriteRenderer : public Renderer {
public:
    Color color = Color::White();
    Vector2 size = Vector2(1, 1);
    /// The point of the quad at the object's origin, 0..1 of the size.
    Vector2 pivot = Vector2(0.5f, 0.5f);

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

    /// Rebuilds the quad after size or pivot changed.
    void RebuildQuad();
    const Mesh* DrawnMesh() const override { return quad_.get(); }
    bool IsSprite() const override { return true; }
    Color TintColor() const override { return color; }
    bool TryGetLocalBounds(Bounds& bounds) const override;

private:
    std::shared_ptr<const Mesh> quad_;
    Bounds quadBounds_;
};

}  // namespace engine
