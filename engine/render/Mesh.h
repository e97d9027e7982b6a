#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Spline;

/// Triangles with per-vertex attributes; every attribute array is as long as `positions` (or
/// empty, for colours and uvs: white and zero). Primitives are built flat-shaded: each
/// triangle has its own three vertices with the face's normal, wound counter-clockwise seen
/// from the side the normal points to (Cross(b - a, c - a) along the normal).
class Mesh {
public:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    /// The surface encloses a volume and every triangle faces out, so that from outside only
    /// front faces can be seen: drawing may skip the back faces. Set by the closed primitives.
    bool closed = false;

    /// Centred on the origin.
    static Mesh Box(Vector3 size);
    static Mesh Sphere(float radius, int segments = 16, int rings = 10);
    /// Along y, `height` tip to tip (at least 2 * radius).
    static Mesh Capsule(float radius, float height, int segments = 16);
    /// Along y, centred on the origin.
    static Mesh Cylinder(float radius, float height, int segments = 16);
    /// Base at y = 0, tip at y = height.
    static Mesh Cone(float radius, float height, int segments = 16);
    /// In the xz plane facing +y, centred on the origin.
    static Mesh Plane(Vector2 size);
    /// In the xy plane facing -z (towards a camera looking along +z), origin at `pivot`
    /// (0..1 of the size, 0.5 is the centre).
    static Mesh Quad(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    /// A flat strip `width` wide following the spline in world space, facing its up vector.
    static Mesh Ribbon(const Spline& spline, float width, int segmentsPerUnit = 4);

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// Unshares vertices so that each triangle is flat. Its normal is the true face normal,
    /// turned to the side its three normals point to on average, and the triangle is wound to
    /// face that way.
    void Flatten();
    /// The box around the positions, worked out on each call; zero size at the origin for none.
    Bounds ComputeBounds() const;
    /// What is inconsistent (attribute lengths, indices out of range); empty when sound.
    std::string Problem() const;
    /// Unique per mesh built or copied (a copy is a mesh of its own, edited on its own); a
    /// mesh moved from takes a new one. Renderers' GPU caches key on it.
    std::uint64_t Id() const { return id_.value; }

private:
    /// A fresh number when made or copied; moving hands the number over.
    struct OwnId {
        std::uint64_t value;
        OwnId();
        OwnId(const OwnId&) : OwnId() {}
        OwnId& operator=(const OwnId&);
        OwnId(OwnId&& other) noexcept;
        OwnId& operator=(OwnId&& other) noexcept;
        ~OwnId() = default;
    };
    OwnId id_;
};

}  // namespace engine
