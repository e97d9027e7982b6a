/*
 * Checks the meshes that the Mesh builders make: their size, normals, winding and ids, and the
 * errors that Problem reports. Measure reduces a mesh to its bounding box, which the size tests
 * compare with known corners. The triangle loops take three indices at a time and compare the
 * stored normals with the geometry. The id tests follow one mesh through copies and moves, since
 * an id has to stand for one content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"

namespace engine {
namespace {

struct Extent {
    // Starts inside out, so that the first point replaces both ends. A mesh without positions
    // keeps min above max.
    Vector3 min{1e9f, 1e9f, 1e9f};
    Vector3 max{-1e9f, -1e9f, -1e9f};
};

Extent Measure(const Mesh& mesh) {
    Extent e;
    for (const Vector3& p : mesh.positions) {
        e.min = Vector3(std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z));
        e.max = Vector3(std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z));
    }
    return e;
}

struct PrimitiveCase {
    const char* name;
    std::function<Mesh()> build;
    Vector3 min;
    Vector3 max;
};

TEST(Mesh, PrimitivesAreSoundFlatAndOfTheAskedSize) {
    // The bounds also fix where a shape sits. The box, sphere, capsule and cylinder are centred on
    // the origin, the cone stands on y = 0, and the quad with {0, 0} has its corner at the origin.
    // The capsule's height includes its round ends: 3 gives y from -1.5 to 1.5.
    const PrimitiveCase cases[] = {
        {"box",
         [] {
             return Mesh::Box({2, 4, 6});
         },
         {-1, -2, -3},
         {1, 2, 3}},
        {"sphere", [] { return Mesh::Sphere(1.5f); }, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
        {"capsule",
         [] { return Mesh::Capsule(0.5f, 3); },
         {-0.5f, -1.5f, -0.5f},
         {0.5f, 1.5f, 0.5f}},
        {"cylinder", [] { return Mesh::Cylinder(1, 2); }, {-1, -1, -1}, {1, 1, 1}},
        {"cone", [] { return Mesh::Cone(1, 3); }, {-1, 0, -1}, {1, 3, 1}},
        {"plane",
         [] {
             return Mesh::Plane({4, 2});
         },
         {-2, 0, -1},
         {2, 0, 1}},
        {"quad",
         [] {
             return Mesh::Quad({2, 1}, {0, 0});
         },
         {0, 0, 0},
         {2, 1, 0}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = c.build();
        EXPECT_EQ(mesh.Problem(), "");
        // Without triangles the loop below would pass without checking anything.
        ASSERT_GT(mesh.TriangleCount(), 0u);
        const Extent e = Measure(mesh);
        EXPECT_LT((e.min - c.min).Magnitude(), 1e-4f);
        EXPECT_LT((e.max - c.max).Magnitude(), 1e-4f);
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vector3 a = mesh.positions[mesh.indices[t]];
            const Vector3 b = mesh.positions[mesh.indices[t + 1]];
            const Vector3 d = mesh.positions[mesh.indices[t + 2]];
            const Vector3 n = mesh.normals[mesh.indices[t]];
            ASSERT_NEAR(n.Magnitude(), 1, 1e-4f);
            // Flat: the three corners share a normal lying across the face.
            EXPECT_EQ(n, mesh.normals[mesh.indices[t + 1]]);
            const Vector3 face = Vector3::Cross(b - a, d - a);
            // The cross product's length is twice the triangle's area. Slivers with almost none
            // have no dependable direction and are left out.
            if (face.Magnitude() > 1e-6f) {
                // The sign is dropped because this test asks only that the normal is perpendicular
                // to the face. Which way it points is checked in the next test.
                EXPECT_NEAR(std::fabs(Vector3::Dot(face.Normalized(), n)), 1, 1e-3f);
            }
        }
    }
}

// Drawing skips the back faces of closed meshes: a triangle wound the wrong way would vanish.
TEST(Mesh, ClosedShapesFaceOutwardsAndAreWoundAsTheyFace) {
    struct Case {
        const char* name;
        Mesh mesh;
        bool closed;
    };
    const Case cases[] = {
        {"box", Mesh::Box({1, 2, 3}), true},       {"sphere", Mesh::Sphere(1), true},
        {"capsule", Mesh::Capsule(0.5f, 2), true}, {"cylinder", Mesh::Cylinder(1, 2), true},
        {"cone", Mesh::Cone(1, 2), true},          {"plane", Mesh::Plane({1, 1}), false},
        {"quad", Mesh::Quad({1, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.closed, c.closed);
        // Open shapes have no inside, so facing outwards means nothing for them.
        if (!c.closed) continue;
        const Extent e = Measure(c.mesh);
        // The closed shapes here are convex and contain the middle of their bounds, so an outward
        // normal points away from it on every face. A shape with a hollow could fail this check
        // with correct normals.
        const Vector3 middle = (e.min + e.max) * 0.5f;
        for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            const Vector3 a = c.mesh.positions[c.mesh.indices[t]];
            const Vector3 b = c.mesh.positions[c.mesh.indices[t + 1]];
            const Vector3 d = c.mesh.positions[c.mesh.indices[t + 2]];
            const Vector3 n = c.mesh.normals[c.mesh.indices[t]];
            EXPECT_GT(Vector3::Dot(n, (a + b + d) / 3 - middle), 0) << "triangle " << t / 3;
            // Corners taken in index order must give a cross product on the same side as the
            // stored normal. Swapping two indices of a triangle would flip its sign.
            const Vector3 winding = Vector3::Cross(b - a, d - a);
            if (winding.Magnitude() > 1e-6f) {
                EXPECT_GT(Vector3::Dot(winding, n), 0) << "triangle " << t / 3 << " is wound in";
            }
        }
    }
    EXPECT_EQ(Mesh::Plane({1, 1}).normals[0], Vector3::Up());
}

TEST(Mesh, ProblemNamesInconsistentData) {
    Mesh mesh = Mesh::Box({1, 1, 1});
    // Three indices are added so that the count still divides by three and the out-of-range 9999
    // is the only thing to report.
    mesh.indices.push_back(9999);
    mesh.indices.push_back(0);
    mesh.indices.push_back(0);
    EXPECT_NE(mesh.Problem().find("9999"), std::string::npos);
    mesh = Mesh::Box({1, 1, 1});
    mesh.normals.pop_back();
    EXPECT_NE(mesh.Problem().find("normals"), std::string::npos);
}

TEST(Mesh, RibbonFollowsTheSplineAtItsWidth) {
    Engine engine;
    SceneObject& path = SceneObject::Create("Path");
    Spline& spline = path.Add<Spline>();
    spline.type = SplineType::Linear;
    spline.points = {{0, 0, 0}, {0, 0, 10}};
    // Run after the type and the points are set, so that the ribbon is built from the finished
    // path.
    spline.RebuildImmediate();
    const Mesh ribbon = Mesh::Ribbon(spline, 2, 2);
    EXPECT_EQ(ribbon.Problem(), "");
    // The path is 10 units long, which makes 20 sections of half a unit with two triangles each.
    EXPECT_EQ(ribbon.TriangleCount(), 40u) << "two triangles per half unit";
    const Extent e = Measure(ribbon);
    // A width of 2 reaches 1 to either side of the path, and the ribbon ends exactly at the path's
    // ends, z = 0 and z = 10.
    EXPECT_LT((e.min - Vector3(-1, 0, 0)).Magnitude(), 1e-3f);
    EXPECT_LT((e.max - Vector3(1, 0, 10)).Magnitude(), 1e-3f);
    for (const Vector3& n : ribbon.normals)
        EXPECT_LT((n - Vector3::Up()).Magnitude(), 1e-4f);
}

TEST(Mesh, EveryMeshBuiltHasItsOwnId) {
    const Mesh a = Mesh::Box({1, 1, 1});
    const Mesh b = Mesh::Box({1, 1, 1});
    EXPECT_NE(a.Id(), b.Id());
}

// The GPU keeps meshes by id: a copy that kept its original's would be drawn as the original.
TEST(Mesh, ACopyHasAnIdOfItsOwnAndAMoveHandsTheIdOver) {
    Mesh original = Mesh::Box({1, 1, 1});
    const std::uint64_t id = original.Id();

    const Mesh copy = original;
    EXPECT_NE(copy.Id(), id);
    EXPECT_EQ(copy.positions, original.positions);
    Mesh assigned = Mesh::Sphere(1);
    const std::uint64_t sphere = assigned.Id();
    // Assigning must give a third id: keeping the sphere's would go on drawing the old sphere, and
    // taking the original's would let two separately editable meshes share one.
    assigned = original;
    EXPECT_NE(assigned.Id(), id);
    EXPECT_NE(assigned.Id(), sphere) << "its content changed";
    EXPECT_NE(assigned.Id(), copy.Id());

    Mesh moved = std::move(original);
    EXPECT_EQ(moved.Id(), id) << "the same content under the same id";
    // Reading the moved-from mesh is deliberate. It gets a new id, so that filling it again cannot
    // clash with the mesh that took over the old one.
    EXPECT_NE(original.Id(), id) << "what is left is another mesh";
    Mesh target = Mesh::Sphere(1);
    // Move assignment follows the same rule as move construction: the target gives up its sphere
    // id and takes the one that came with the box.
    target = std::move(moved);
    EXPECT_EQ(target.Id(), id);
    EXPECT_NE(moved.Id(), id);
}

}  // namespace
}  // namespace engine
