/*
 * Builds triangle meshes for simple solids, flat panels and spline strips, and gives each mesh its
 * identity number. Round shapes pass a profile to Lathe, which spins it around y and ends with
 * Flatten; Ribbon also lays down shared vertices and flattens them, while Box, Plane and Quad
 * write their final faces directly. Flatten settles the winding from the normals, so a builder
 * that calls it may add triangles either way round as long as its normals point to the visible
 * side.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"
#include "engine/spline/Spline.h"

namespace engine {
namespace {

// Counts from 1, so 0 is not handed out at the start. The atomic keeps two threads that make
// meshes at once from getting the same number.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

std::uint32_t AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution around y from (radius, y) profile points, bottom to top; caps close
// the ends whose radius is not zero.
Mesh Lathe(const std::vector<Vector2>& profile, int segments, bool capBottom, bool capTop) {
    Mesh mesh;
    // Fewer than three sides would enclose nothing. The profile needs at least two points, since
    // the v coordinate divides by rings - 1.
    segments = std::max(segments, 3);
    const auto rings = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t ring = 0; ring < rings; ++ring) {
        // The normal follows the profile's slope: perpendicular to the segment around it.
        const Vector2 before = profile[ring == 0 ? 0 : ring - 1];
        const Vector2 after = profile[ring + 1 < rings ? ring + 1 : ring];
        const Vector2 along = after - before;
        for (int s = 0; s <= segments; ++s) {
            const float angle =
                Mathf::PI * 2 * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(angle), sz = std::sin(angle);
            // The profile's direction turned by a right angle, then spun around y. A cylinder wall
            // runs along (0, h), which gives (cos, 0, sin), straight out; a cone's side runs along
            // (-r, h) and gives (h cos, r, h sin), leaning up.
            Vector3 normal = Vector3(along.y * cx, -along.x, along.y * sz).Normalized();
            AddVertex(mesh, {profile[ring].x * cx, profile[ring].y, profile[ring].x * sz}, normal,
                      {static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(ring) / static_cast<float>(rings - 1)});
        }
    }
    // A ring has one vertex more than it has segments: the last repeats the first position with u
    // = 1, so the texture does not run backwards across the seam.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t ring = 0; ring + 1 < rings; ++ring) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = ring * stride + s;
            // Wound this way the wall faces the axis; Flatten turns it round by the outward
            // normals.
            AddQuad(mesh, a, a + 1, a + 1 + stride, a + stride);
        }
    }
    // A cap gets vertices of its own, because its normals and uvs differ from the wall's on the
    // same rim. The fan is wound to face down, so Flatten turns the top one.
    auto cap = [&](const Vector2& point, float ny) {
        if (point.x <= 0) return;
        const std::uint32_t centre = AddVertex(mesh, {0, point.y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        std::uint32_t first = 0;
        for (int s = 0; s <= segments; ++s) {
            const float angle =
                Mathf::PI * 2 * static_cast<float>(s) / static_cast<float>(segments);
            const std::uint32_t v = AddVertex(
                mesh, {point.x * std::cos(angle), point.y, point.x * std::sin(angle)}, {0, ny, 0},
                {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
            if (s > 0) mesh.indices.insert(mesh.indices.end(), {centre, v - 1, v});
            first = v;
        }
        (void)first;
    };
    if (capBottom) cap(profile.front(), -1);
    if (capTop) cap(profile.back(), 1);
    mesh.Flatten();
    return mesh;
}

}  // namespace

Mesh::OwnId::OwnId() : value(NextMeshId()) {}

// The contents are replaced, so a cache entry kept under the old number must no longer match.
Mesh::OwnId& Mesh::OwnId::operator=(const OwnId&) {
    value = NextMeshId();
    return *this;
}

// The mesh moved from takes a new number; if it is filled again, it must not share one with the
// mesh that now owns its arrays.
Mesh::OwnId::OwnId(OwnId&& other) noexcept : value(std::exchange(other.value, NextMeshId())) {}

Mesh::OwnId& Mesh::OwnId::operator=(OwnId&& other) noexcept {
    if (this != &other) value = std::exchange(other.value, NextMeshId());
    return *this;
}

Mesh Mesh::Box(Vector3 size) {
    Mesh mesh;
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3];
            // Works on a cube of half size 1 and scales last. For size (2, 4, 6), corner(-1, -1)
            // of the +x face is (1, -1, -1), scaled to (1, -2, -3).
            auto corner = [&](float a, float b) {
                const Vector3 p = n + u * a + v * b;
                return Vector3(p.x * h.x, p.y * h.y, p.z * h.z);
            };
            const std::uint32_t first = AddVertex(mesh, corner(-1, -1), n, {0, 0});
            AddVertex(mesh, corner(1, -1), n, {1, 0});
            AddVertex(mesh, corner(1, 1), n, {1, 1});
            AddVertex(mesh, corner(-1, 1), n, {0, 1});
            // Cross(u, v) is the positive axis: the negative face goes round the other way.
            if (sign > 0)
                AddQuad(mesh, first, first + 1, first + 2, first + 3);
            else
                AddQuad(mesh, first, first + 3, first + 2, first + 1);
        }
    }
    mesh.closed = true;
    return mesh;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 2);
    std::vector<Vector2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a =
            -Mathf::PI / 2 + Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // The cosine of a rounded quarter turn is not exactly 0; setting it makes the pole vertices
    // meet in one point. Triangles that collapse there get their normal from the fallback in
    // Flatten.
    profile.front().x = 0;
    profile.back().x = 0;
    Mesh mesh = Lathe(profile, segments, false, false);
    mesh.closed = true;
    return mesh;
}

Mesh Mesh::Capsule(float radius, float height, int segments) {
    // Keeps half from going negative: radius 0.5 with height 0.5 is raised to height 1, so half is
    // 0 and the capsule is a sphere.
    height = std::max(height, 2 * radius);
    const float half = height / 2 - radius;
    // Rings per hemisphere: 16 segments give 4, so the profile has 2 * (4 + 1) = 10 points. Both
    // loops include the equator, at -half and at +half, and the quads between those two rings are
    // the straight wall.
    const int capRings = std::max(segments / 4, 2);
    std::vector<Vector2> profile;
    for (int r = 0; r <= capRings; ++r) {
        const float a =
            -Mathf::PI / 2 + Mathf::PI / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    for (int r = 0; r <= capRings; ++r) {
        const float a = Mathf::PI / 2 * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    profile.front().x = 0;
    profile.back().x = 0;
    Mesh mesh = Lathe(profile, segments, false, false);
    mesh.closed = true;
    return mesh;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh mesh = Lathe({{radius, -height / 2}, {radius, height / 2}}, segments, true, true);
    mesh.closed = true;
    return mesh;
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    // The tip closes the top.
    Mesh mesh = Lathe({{radius, 0}, {0, height}}, segments, true, false);
    mesh.closed = true;
    return mesh;
}

Mesh Mesh::Plane(Vector2 size) {
    Mesh mesh;
    const float hx = size.x / 2, hz = size.y / 2;
    const Vector3 up = Vector3::Up();
    AddVertex(mesh, {-hx, 0, -hz}, up, {0, 0});
    AddVertex(mesh, {hx, 0, -hz}, up, {1, 0});
    AddVertex(mesh, {hx, 0, hz}, up, {1, 1});
    AddVertex(mesh, {-hx, 0, hz}, up, {0, 1});
    // Going 0, 3, 2 walks +z and then +x, whose cross product is +y; 0, 1, 2 would face the plane
    // down.
    AddQuad(mesh, 0, 3, 2, 1);
    return mesh;
}

Mesh Mesh::Quad(Vector2 size, Vector2 pivot) {
    Mesh mesh;
    // Puts the pivot on the origin: size (2, 1) with pivot (0.5, 0) spans x from -1 to 1 and y
    // from 0 to 1.
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    const Vector3 back = Vector3::Back();
    AddVertex(mesh, {x0, y0, 0}, back, {0, 0});
    AddVertex(mesh, {x0 + size.x, y0, 0}, back, {1, 0});
    AddVertex(mesh, {x0 + size.x, y0 + size.y, 0}, back, {1, 1});
    AddVertex(mesh, {x0, y0 + size.y, 0}, back, {0, 1});
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

Mesh Mesh::Ribbon(const Spline& spline, float width, int segmentsPerUnit) {
    Mesh mesh;
    const double length = spline.Length();
    // At least one step, so that percent never divides by zero. Length 2.6 at 4 segments per unit
    // gives ceil(10.4) = 11 steps.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(length * std::max(segmentsPerUnit, 1))));
    SplineSample sample;
    for (int i = 0; i <= steps; ++i) {
        const double percent = static_cast<double>(i) / steps;
        spline.Evaluate(percent, sample);
        const Vector3 side = sample.right * (width / 2);
        // In world units rather than 0..1, so the texture's scale along the strip does not depend
        // on the path's length.
        const float v = static_cast<float>(percent * length);
        AddVertex(mesh, sample.position - side, sample.up, {0, v});
        AddVertex(mesh, sample.position + side, sample.up, {1, v});
        if (i > 0) {
            const auto a = static_cast<std::uint32_t>(2 * (i - 1));
            AddQuad(mesh, a, a + 2, a + 3, a + 1);
        }
    }
    mesh.Flatten();
    return mesh;
}

void Mesh::Flatten() {
    std::vector<Vector3> p, n;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> flat;
    p.reserve(indices.size());
    n.reserve(indices.size());
    // One or two leftover indices are dropped. The others are used unchecked, so they must already
    // be in range.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // The true face normal, turned to the side the smooth normals point to.
        Vector3 smooth = Vector3::Zero();
        for (std::size_t k = 0; k < 3 && !normals.empty(); ++k)
            smooth += normals[indices[t + k]];
        Vector3 face = Vector3::Cross(positions[indices[t + 1]] - positions[indices[t]],
                                      positions[indices[t + 2]] - positions[indices[t]]);
        // A collapsed triangle has no direction of its own, so the summed vertex normals stand in,
        // which also rules out a turn below.
        if (face.SqrMagnitude() < 1e-16f) face = smooth;
        // Wound the other way round, the triangle faces the side its normal points to.
        const bool turn = Vector3::Dot(face, smooth) < 0;
        if (turn) face = -face;
        face = face.Normalized();
        for (std::size_t corner = 0; corner < 3; ++corner) {
            // When turning, corners 1 and 2 change places (3 - 1 = 2, 3 - 2 = 1), which reverses
            // the winding and keeps corner 0 first.
            const std::size_t k = turn && corner > 0 ? 3 - corner : corner;
            const std::uint32_t i = indices[t + k];
            p.push_back(positions[i]);
            n.push_back(face);
            if (!colors.empty()) c.push_back(colors[i]);
            if (!uvs.empty()) uv.push_back(uvs[i]);
            flat.push_back(static_cast<std::uint32_t>(flat.size()));
        }
    }
    positions = std::move(p);
    normals = std::move(n);
    colors = std::move(c);
    uvs = std::move(uv);
    indices = std::move(flat);
}

Bounds Mesh::ComputeBounds() const {
    if (positions.empty()) return {};
    // Starting from a real point keeps the origin out of a box that does not reach it.
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return Bounds::MinMax(lo, hi);
}

std::string Mesh::Problem() const {
    const std::size_t count = positions.size();
    // Lengths are compared first, so the one range test against count below covers every array in
    // use.
    if (normals.size() != count) return "normals and positions differ in count";
    if (!colors.empty() && colors.size() != count) return "colors and positions differ in count";
    if (!uvs.empty() && uvs.size() != count) return "uvs and positions differ in count";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (std::uint32_t i : indices) {
        if (i >= count) return "index " + std::to_string(i) + " is out of range";
    }
    return {};
}

}  // namespace engine
