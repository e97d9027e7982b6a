#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;
class Spline;

/// A procedural mesh named in data: {"primitive": "Box", "size": [1, 1, 1]}. Box takes size;
/// Sphere radius; Capsule, Cylinder and Cone radius and height; Plane size x and z; Ribbon
/// size x as its width along the renderer's spline.
struct MeshShape {
    std::string primitive = "Box";
    Vector3 size = Vector3::One();
    float radius = 0.5f;
    float height = 1;
    int segments = 16;

    void Fields(FieldVisitor& v);
    /// What is wrong (unknown primitive, sizes not positive); empty when it can be built.
    std::string Problem() const;
    /// Built once per distinct shape and shared by every renderer asking for it; nullptr for a
    /// Ribbon, which depends on its path.
    std::shared_ptr<const Mesh> Build() const;
};

/// Draws a mesh with its materials: the procedural `mesh` from data, or one set in code.
class MeshRenderer : public Renderer {
public:
    MeshShape mesh;
    /// The path a Ribbon follows; unused by the other primitives.
    Ref<Spline> spline;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

    /// Replaces the drawn mesh (a ribbon, a mesh made in code).
    void SetMesh(std::shared_ptr<const Mesh> built);
    /// Rebuilds the drawn mesh from `mesh` (and a ribbon's path) after it changed.
    void RebuildMesh();
    const Mesh* DrawnMesh() const override { return built_.get(); }
    bool TryGetLocalBounds(Bounds& bounds) const override;

private:
    void SetBuilt(std::shared_ptr<const Mesh> built);

    std::shared_ptr<const Mesh> built_;
    /// built_'s box, worked out when it is set.
    Bounds builtBounds_;
};

}  // namespace engine
