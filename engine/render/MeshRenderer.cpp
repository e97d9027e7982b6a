/*
 * Turns a shape described in data into the mesh a renderer draws. RebuildMesh checks the shape
 * with Problem, then takes a shared mesh from Build or, for a Ribbon, samples the spline into a
 * mesh of its own; each outcome goes through SetBuilt, which keeps the mesh and its box in step.
 * OnCreate runs the first rebuild, so a mesh passed to SetMesh earlier is replaced, as is a later
 * one when RebuildMesh runs again.
 */
#include "engine/render/MeshRenderer.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"

namespace engine {
namespace {

constexpr const char* kPrimitives[] = {"Box",  "Sphere", "Capsule", "Cylinder",
                                       "Cone", "Plane",  "Ribbon"};

}  // namespace

void MeshShape::Fields(FieldVisitor& v) {
    v.Field("primitive", primitive);
    v.Field("size", size);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("segments", segments);
}

std::string MeshShape::Problem() const {
    bool known = false;
    for (const char* name : kPrimitives)
        known = known || primitive == name;
    if (!known) {
        return "unknown primitive '" + primitive +
               "' (Box, Sphere, Capsule, Cylinder, Cone, Plane or Ribbon)";
    }
    // A Ribbon uses only its width, so radius, height and segments go unchecked.
    if (primitive == "Ribbon") return size.x > 0 ? "" : "Ribbon needs a positive width (size x)";
    if ((primitive == "Box" || primitive == "Plane") &&
        (size.x <= 0 || size.z <= 0 || (primitive == "Box" && size.y <= 0))) {
        return primitive + " needs a positive size";
    }
    if (primitive != "Box" && primitive != "Plane" && radius <= 0) {
        return primitive + " needs a positive radius";
    }
    if ((primitive == "Capsule" || primitive == "Cylinder" || primitive == "Cone") && height <= 0) {
        return primitive + " needs a positive height";
    }
    // Applies to Box and Plane as well, although they are built without segments.
    if (segments < 3 || segments > 256) return "segments must be 3..256";
    return {};
}

// Expects Problem() to be empty: a name that matches none of the tests below is built as a Plane.
std::shared_ptr<const Mesh> MeshShape::Build() const {
    if (primitive == "Ribbon") return nullptr;
    // Weak pointers, so the cache keeps no mesh alive: one is destroyed when its last user lets
    // go, and the next request builds it again.
    static std::map<std::string, std::weak_ptr<const Mesh>> cache;
    // Every field is part of the key, used or not, so two equal boxes with different radii get
    // separate meshes. The default shape gives
    // "Box:1.000000,1.000000,1.000000:0.500000:1.000000:16".
    const std::string key = primitive + ":" + std::to_string(size.x) + "," +
                            std::to_string(size.y) + "," + std::to_string(size.z) + ":" +
                            std::to_string(radius) + ":" + std::to_string(height) + ":" +
                            std::to_string(segments);
    if (auto found = cache.find(key); found != cache.end()) {
        if (auto shared = found->second.lock()) return shared;
    }
    // Clearing dead entries before adding one keeps the map from growing with every shape ever
    // built.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    Mesh built;
    // A sphere gets half as many rings as segments, but at least 2: 16 segments give 8 rings, 3
    // give 2.
    if (primitive == "Box")
        built = Mesh::Box(size);
    else if (primitive == "Sphere")
        built = Mesh::Sphere(radius, segments, std::max(segments / 2, 2));
    else if (primitive == "Capsule")
        built = Mesh::Capsule(radius, height, segments);
    else if (primitive == "Cylinder")
        built = Mesh::Cylinder(radius, height, segments);
    else if (primitive == "Cone")
        built = Mesh::Cone(radius, height, segments);
    else
        built = Mesh::Plane({size.x, size.z});
    auto shared = std::make_shared<const Mesh>(std::move(built));
    cache[key] = shared;
    return shared;
}

void MeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("mesh", mesh);
    v.Field("spline", spline);
}

void MeshRenderer::OnCreate() {
    RebuildMesh();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> built) {
    SetBuilt(std::move(built));
}

void MeshRenderer::SetBuilt(std::shared_ptr<const Mesh> built) {
    built_ = std::move(built);
    builtBounds_ = built_ ? built_->ComputeBounds() : Bounds();
}

bool MeshRenderer::TryGetLocalBounds(Bounds& bounds) const {
    // Written even when the result is false, and then holds the default box.
    bounds = builtBounds_;
    return built_ != nullptr;
}

void MeshRenderer::RebuildMesh() {
    const std::string problem = mesh.Problem();
    if (!problem.empty()) {
        Log::Error("MeshRenderer on '" + Owner().Name() + "': " + problem + "; drawing nothing");
        SetBuilt(nullptr);
        return;
    }
    if (mesh.primitive != "Ribbon") {
        SetBuilt(mesh.Build());
        return;
    }
    Spline* path = spline.Get();
    if (!path) {
        Log::Error("MeshRenderer on '" + Owner().Name() +
                   "': a Ribbon needs a spline; drawing nothing");
        SetBuilt(nullptr);
        return;
    }
    // The path may be on an object whose hooks have not run yet: sample it now.
    path->RebuildImmediate();
    Mesh ribbon = Mesh::Ribbon(*path, mesh.size.x);
    // The ribbon comes in world space; the renderer draws in its object's.
    const Transform& transform = GetTransform();
    // Uses the transform as it is now: if the object moves later, the ribbon moves with it and
    // leaves the path until the next rebuild.
    for (Vector3& p : ribbon.positions)
        p = transform.InverseTransformPoint(p);
    for (Vector3& n : ribbon.normals)
        n = transform.InverseTransformDirection(n);
    SetBuilt(std::make_shared<const Mesh>(std::move(ribbon)));
}

RB_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer");

}  // namespace engine
