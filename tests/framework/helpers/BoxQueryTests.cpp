/*
 * Checks the box queries, the world-box calculation and the small collider, bounds and rigidbody
 * helpers against a real scene. Scenes are JSON templates written into a DataFixture, loaded
 * through its assets and spawned, so the write has to come before the load. The box query tests
 * share a fixture that spawns one row of targets and looks them up by name, while the later tests
 * build small scenes of their own or work on plain values. Expected results follow from the
 * positions and sizes in the JSON, so moving or resizing an object there changes which queries
 * hit.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/helpers/BoundsExtensions.h"
#include "framework/helpers/Box.h"
#include "framework/helpers/BoxColliderExtensions.h"
#include "framework/helpers/ColliderExtension.h"
#include "framework/helpers/PhysicsHelper.h"
#include "framework/helpers/RigidBodyExtensions.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace Kelvo::Base {
namespace {

using engine::Quaternion;
using engine::Vector3;
using Runtime::Math::Box;

// Compares by straight-line distance, so small errors on several axes add up towards the one
// tolerance. A NaN component makes the comparison false and so fails the expectation.
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

// Targets ahead of the origin along +z, one on Ignore_Raycast behind it, a trigger above it,
// and a probe box collider kept out of the world ("enabled": false) whose world box is long
// along z: 3 wide in its own x, turned 90 degrees about y.
const char* kRange = R"({
  "name": "Range",
  "children": [
    {"name": "Near", "transform": {"position": [1.2, 0, 5]},
     "components": [{"class": "SphereCollider", "radius": 0.2}]},
    {"name": "Far", "transform": {"position": [1.2, 0, 8]},
     "components": [{"class": "SphereCollider", "radius": 0.2}]},
    {"name": "Ignored", "layer": "Ignore_Raycast", "transform": {"position": [0, 0, -5]},
     "components": [{"class": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Sensor", "transform": {"position": [0, 3, 0]},
     "components": [{"class": "SphereCollider", "radius": 0.3, "isTrigger": true}]},
    {"name": "Probe", "transform": {"rotation": [0, 90, 0]},
     "components": [{"class": "BoxCollider", "enabled": false, "size": [3, 0.4, 0.4]}]}
  ]
})";

class BoxQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is written with its .json extension but loaded without it; the two paths must
        // otherwise match.
        data.Write("templates/Range.json", kRange);
        range = &engine::Spawn(data.Assets().LoadTemplate("templates/Range"));
    }
    // Find's result is dereferenced at once, so name has to be one of the children in kRange, and
    // SetUp must have run.
    engine::Collider* Target(const char* name) const {
        return range->GetTransform().Find(name)->Owner().Get<engine::Collider>();
    }
    // Looks the collider up afresh, so a test can move the Probe object and call this again to
    // query from the new place.
    const engine::BoxCollider& Probe() const {
        return *range->GetTransform().Find("Probe")->Owner().Get<engine::BoxCollider>();
    }

    engine::fixtures::DataFixture data;
    // Null until SetUp has spawned the template.
    engine::SceneObject* range = nullptr;
    // Wide along x when unturned: it reaches the targets at x = 1.2.
    const Box wide{{0, 0, 0}, {1.5f, 0.2f, 0.2f}};
    // The quarter turn about y puts the 1.5 half extent along z and leaves 0.2 along x. The
    // targets start at x = 1.2 - 0.2 = 1.0, so this box passes beside them.
    const Box turned{{0, 0, 0}, {1.5f, 0.2f, 0.2f}, Quaternion::Euler(0, 90, 0)};
};

TEST_F(BoxQueryTest, BoxCastSweepsTheOrientedBox) {
    engine::RaycastHit hit;
    ASSERT_TRUE(PhysicsHelper::BoxCast(wide, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, Target("Near"));
    // The front face starts at z = 0.2 and the sphere's nearest point is at z = 5 - 0.2 = 4.8, so
    // the box travels 4.6. The sphere's centre at x = 1.2 lies within the box's 1.5 reach, which
    // makes the flat face the part that touches.
    EXPECT_NEAR(hit.distance, 5 - 0.2f - 0.2f, 0.02f);
    EXPECT_FALSE(PhysicsHelper::BoxCast(turned, {0, 0, 1}, hit)) << "turned, it is narrow in x";
    // Contact needs a travel of 4.6, so a limit of 4.0 ends the sweep short of Near.
    EXPECT_FALSE(PhysicsHelper::BoxCast(wide, {0, 0, 1}, hit, 4.0f)) << "beyond maxDistance";

    const std::vector<engine::RaycastHit> all = PhysicsHelper::BoxCastAll(wide, {0, 0, 1});
    // Stops the test here on a wrong count, since the lines below index both elements.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, Target("Near"));
    EXPECT_EQ(all[1].collider, Target("Far"));
    EXPECT_TRUE(PhysicsHelper::BoxCastAll(turned, {0, 0, 1}).empty());

    std::array<engine::RaycastHit, 1> one;
    // Two targets lie in the path but the buffer has one slot: the result counts the hits written,
    // not the hits available.
    EXPECT_EQ(PhysicsHelper::BoxCastNonAlloc(wide, {0, 0, 1}, one), 1);
    EXPECT_EQ(one[0].collider, Target("Near")) << "closest first";
    EXPECT_EQ(PhysicsHelper::BoxCastNonAlloc(wide, {0, 0, 1}, std::span<engine::RaycastHit>()), 0);
}

TEST_F(BoxQueryTest, DefaultMasksSkipIgnoreRaycastForCastsButNotForOverlaps) {
    // Sits wholly inside Ignored, which spans z = -5.5 to -4.5, so a miss below can come only from
    // the layer mask.
    const Box behind{{0, 0, -5}, {0.2f, 0.2f, 0.2f}};
    engine::RaycastHit hit;
    EXPECT_FALSE(PhysicsHelper::BoxCast(Box({0, 0, -2}, {0.2f, 0.2f, 0.2f}), {0, 0, -1}, hit));
    // Same sweep as the line before, with the mask widened. The pair shows that the default mask,
    // not the geometry, caused the miss.
    EXPECT_TRUE(PhysicsHelper::BoxCast(Box({0, 0, -2}, {0.2f, 0.2f, 0.2f}), {0, 0, -1}, hit,
                                       engine::Mathf::Infinity, PhysicsHelper::AllLayers));
    EXPECT_EQ(hit.collider, Target("Ignored"));
    // CheckBox leaves the layer out by default, whereas OverlapBox below, given the same box and
    // no mask, returns the collider.
    EXPECT_FALSE(PhysicsHelper::CheckBox(behind));
    // A layer mask has one bit per layer; bit 2 alone is enough to find Ignored.
    EXPECT_TRUE(PhysicsHelper::CheckBox(behind, 1 << 2));
    EXPECT_EQ(PhysicsHelper::OverlapBox(behind), std::vector<engine::Collider*>{Target("Ignored")});
}

TEST_F(BoxQueryTest, OverlapsFollowTheRotationAndTheTriggerSetting) {
    const Box reach{{0, 0, 5}, {1.5f, 0.1f, 0.1f}};
    // Turned, the box covers z = 3.5 to 6.5 but reaches x = 0.1 only, short of Near's edge at x =
    // 1.0.
    const Box reachTurned{{0, 0, 5}, {1.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0)};
    EXPECT_TRUE(PhysicsHelper::CheckBox(reach));
    EXPECT_FALSE(PhysicsHelper::CheckBox(reachTurned));
    EXPECT_EQ(PhysicsHelper::OverlapBox(reach), std::vector<engine::Collider*>{Target("Near")});
    EXPECT_TRUE(PhysicsHelper::OverlapBox(reachTurned).empty());

    // A box standing up through the sensor: turned 90 degrees about z its long axis is y.
    const Box upright{{0, 1.5f, 0}, {1.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 0, 90)};
    using Triggers = engine::QueryTriggerInteraction;
    // The box spans y = 0 to 3 and the sensor starts at y = 3 - 0.3 = 2.7, so they overlap by 0.3.
    // Unturned, the box would end at y = 1.6 and miss it.
    EXPECT_TRUE(PhysicsHelper::CheckBox(upright, PhysicsHelper::AllLayers, Triggers::Collide));
    EXPECT_FALSE(PhysicsHelper::CheckBox(upright, PhysicsHelper::AllLayers, Triggers::Ignore));
    EXPECT_EQ(PhysicsHelper::OverlapBox(upright, PhysicsHelper::AllLayers, Triggers::Collide),
              std::vector<engine::Collider*>{Target("Sensor")});

    std::array<engine::Collider*, 2> results{};
    // Covers z = 6.5 - 1.6 = 4.9 to 8.1, which takes in the centres of both Near at 5 and Far at
    // 8.
    const Box both{{1.2f, 0, 6.5f}, {0.1f, 0.1f, 1.6f}};
    EXPECT_EQ(PhysicsHelper::OverlapBoxNonAlloc(both, results), 2);
    // A one-element view of the same array caps the count at 1 although two colliders overlap.
    EXPECT_EQ(PhysicsHelper::OverlapBoxNonAlloc(both, std::span(results).first(1)), 1);
}

TEST_F(BoxQueryTest, ColliderFormsQueryTheCollidersWorldBox) {
    // The probe's world box is long along z, so it runs into nothing while sweeping along z
    // from its place, but a sweep along x (it is 0.4 wide) at z = 5 finds Near.
    const Box probe = GetWorldBox(Probe());
    // Half extents stay in the box's own axes: the size 3, 0.4, 0.4 is halved, and the turn shows
    // up in the rotation alone.
    EXPECT_TRUE(Near(probe.halfExtents, {1.5f, 0.2f, 0.2f}));
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // allows about half a degree. The negated quaternion describes the same turn but would give -1
    // and fail.
    EXPECT_GT(Quaternion::Dot(probe.rotation, Quaternion::Euler(0, 90, 0)), 0.99999f);

    engine::RaycastHit hit;
    EXPECT_FALSE(PhysicsHelper::BoxCast(Probe(), {0, 0, 1}, hit));
    EXPECT_EQ(PhysicsHelper::BoxCastAll(Probe(), {0, 0, 1}).size(), 0u);
    // No simulation step runs between this move and the queries, so they have to work from the
    // object's current transform. The box now covers z = 3.5 to 6.5, which includes Near but stops
    // before Far's edge at 7.8.
    range->GetTransform().Find("Probe")->SetPosition({-3, 0, 5});
    ASSERT_TRUE(PhysicsHelper::BoxCast(Probe(), {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, Target("Near"));
    std::array<engine::RaycastHit, 4> hits;
    EXPECT_EQ(PhysicsHelper::BoxCastNonAlloc(Probe(), {1, 0, 0}, hits), 1);

    // The box covers z = 5 to 8 and x = 1.0 to 1.4. Near ends at z = 5.2 and Far starts at 7.8, so
    // it overlaps both by 0.2. The probe's own disabled collider is not counted.
    range->GetTransform().Find("Probe")->SetPosition({1.2f, 0, 6.5f});
    EXPECT_TRUE(PhysicsHelper::CheckBox(Probe()));
    EXPECT_EQ(PhysicsHelper::OverlapBox(Probe()).size(), 2u) << "reaches Near and Far";
    std::array<engine::Collider*, 4> found{};
    EXPECT_EQ(PhysicsHelper::OverlapBoxNonAlloc(Probe(), found), 2);
}

// One template and the world box expected from its collider. The name also becomes part of the
// test's name, so it must be unique and use only letters, digits and underscores.
struct WorldBoxCase {
    const char* name;
    const char* tree;
    Vector3 center;
    Vector3 halfExtents;
    Quaternion rotation;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WorldBoxCase.
void PrintTo(const WorldBoxCase& c, std::ostream* out) {
    *out << c.name << ": centre " << c.center << ", half extents " << c.halfExtents << ", rotation "
         << c.rotation;
}

class GetWorldBoxTest : public ::testing::TestWithParam<WorldBoxCase> {};

TEST_P(GetWorldBoxTest, AppliesTheObjectsTransformToTheColliderBox) {
    const WorldBoxCase& c = GetParam();
    engine::fixtures::DataFixture data;
    data.Write("templates/Boxed.json", c.tree);
    engine::SceneObject& root = engine::Spawn(data.Assets().LoadTemplate("templates/Boxed"));
    // Searches from the root downwards because the collider sits on the root in some cases and on
    // a child in mirroredParent.
    const engine::BoxCollider* collider = root.GetInChildren<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    const Box box = GetWorldBox(*collider);
    EXPECT_TRUE(Near(box.center, c.center))
        << box.center.x << " " << box.center.y << " " << box.center.z;
    // The comparison is signed, so a mirrored axis must keep its negative half extent.
    EXPECT_TRUE(Near(box.halfExtents, c.halfExtents))
        << box.halfExtents.x << " " << box.halfExtents.y << " " << box.halfExtents.z;
    EXPECT_GT(Quaternion::Dot(box.rotation, c.rotation), 0.99999f);
}

// World half extents are half the size times the scale: 2, 4, 6 under scale 1, 2, 1 gives 1, 4, 3,
// and a scale of -1 turns 1 into -1. The centre is scaled, turned, then moved: 0, 0, 1 doubles to
// 0, 0, 2, the quarter turn about y takes it to 2, 0, 0, and the position adds 1 in y.
INSTANTIATE_TEST_SUITE_P(
    Colliders, GetWorldBoxTest,
    ::testing::Values(WorldBoxCase{"scaledObject",
                                   R"({"transform": {"position": [10, 0, 0], "scale": [1, 2, 1]},
                         "components": [{"class": "BoxCollider", "size": [2, 4, 6]}]})",
                                   {10, 0, 0},
                                   {1, 4, 3},
                                   Quaternion::Identity()},
                      WorldBoxCase{"mirroredParent",
                                   R"({"transform": {"scale": [-1, 1, 1]},
                         "children": [{"components": [{"class": "BoxCollider",
                                                       "size": [2, 2, 2]}]}]})",
                                   {0, 0, 0},
                                   {-1, 1, 1},
                                   Quaternion::Identity()},
                      WorldBoxCase{"turnedWithOffsetCentre",
                                   R"({"transform": {"position": [0, 1, 0], "rotation": [0, 90, 0],
                                       "scale": [2, 2, 2]},
                         "components": [{"class": "BoxCollider", "center": [0, 0, 1],
                                         "size": [1, 1, 1]}]})",
                                   {2, 1, 0},
                                   {1, 1, 1},
                                   Quaternion::Euler(0, 90, 0)}),
    [](const ::testing::TestParamInfo<WorldBoxCase>& info) {
        return std::string(info.param.name);
    });

TEST(BoxTest, ConstructorsStoreTheirValuesUnchanged) {
    // Zero and negative half extents must survive, as the mirroredParent case expects a world box
    // with -1 in x.
    const Box plain({1, 2, 3}, {-1, 0, 2});
    EXPECT_EQ(plain.center, Vector3(1, 2, 3));
    EXPECT_EQ(plain.halfExtents, Vector3(-1, 0, 2)) << "no normalising";
    EXPECT_EQ(plain.rotation, Quaternion::Identity());
    const Quaternion turn = Quaternion::Euler(0, 45, 0);
    EXPECT_EQ(Box({1, 2, 3}, {1, 1, 1}, turn).rotation, turn);
}

TEST(BoundsExtensionsTest, RectsProjectOntoTheirPlanes) {
    // Bounds takes a centre and a full size, so the minimum corner is 1 - 1 = 0, 5 - 9 = -4 and 2
    // - 3 = -1. In the XZ rectangle y and height carry the z values, -1 and 6.
    const engine::Bounds bounds{{1, 5, 2}, {2, 18, 6}};
    const engine::Rect xz = RectXZ(bounds);
    EXPECT_FLOAT_EQ(xz.x, 0);
    EXPECT_FLOAT_EQ(xz.y, -1);
    EXPECT_FLOAT_EQ(xz.width, 2);
    EXPECT_FLOAT_EQ(xz.height, 6);
    const engine::Rect xy = RectXY(bounds);
    EXPECT_FLOAT_EQ(xy.x, 0);
    EXPECT_FLOAT_EQ(xy.y, -4);
    EXPECT_FLOAT_EQ(xy.width, 2);
    EXPECT_FLOAT_EQ(xy.height, 18);
}

TEST(ColliderExtensionTest, TryGetComponentOnBodyLooksOnTheBodysObject) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Cart.json", R"({
      "name": "Cart", "components": [{"class": "Rigidbody", "useGravity": false}],
      "children": [{"name": "Wheel", "components": [{"class": "SphereCollider", "radius": 0.3}]}]
    })");
    data.Write("templates/Rock.json",
               R"({"name": "Rock", "components": [{"class": "SphereCollider", "radius": 0.3}]})");
    engine::SceneObject& cart = engine::Spawn(data.Assets().LoadTemplate("templates/Cart"));
    engine::SceneObject& rock = engine::Spawn(data.Assets().LoadTemplate("templates/Rock"));
    const engine::Collider& wheel = *cart.Child(0).Get<engine::Collider>();

    engine::Rigidbody* body = nullptr;
    EXPECT_TRUE(TryGetComponentOnBody(wheel, body));
    EXPECT_EQ(body, cart.Get<engine::Rigidbody>());
    // The wheel has a transform of its own, so this lookup tells the body's object apart from the
    // collider's, which the Rigidbody lookup cannot do.
    engine::Transform* transform = nullptr;
    EXPECT_TRUE(TryGetComponentOnBody(wheel, transform));
    EXPECT_EQ(transform, &cart.GetTransform()) << "the body's object, not the collider's";

    // Set to a valid pointer first, so the null check below proves that a failed lookup overwrites
    // the output. Rock has no Rigidbody to look on.
    body = cart.Get<engine::Rigidbody>();
    EXPECT_FALSE(TryGetComponentOnBody(*rock.Get<engine::Collider>(), body));
    EXPECT_EQ(body, nullptr);
}

TEST(RigidBodyExtensionsTest, ApplyDragScalesEachAxisByTheFixedStep) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Puck.json", R"({
      "name": "Puck", "components": [{"class": "Rigidbody", "useGravity": false},
                                     {"class": "SphereCollider", "radius": 0.5}]})");
    engine::Rigidbody& body =
        *engine::Spawn(data.Assets().LoadTemplate("templates/Puck")).Get<engine::Rigidbody>();
    // Drags are given as multiples of 1 / dt, so the expected velocities hold whatever the fixed
    // step is.
    const float dt = engine::Time::FixedDeltaTime();

    struct Case {
        Vector3 drag;
        Vector3 expected;
    };
    const Vector3 start{4, -2, 8};
    // Velocity is multiplied per axis by 1 - drag * dt. A drag of 2 / dt gives -1 and turns 4 into
    // -4, so the factor is not clamped at zero; 0.5 / dt halves -2 to -1, and 1 / dt stops the 8.
    for (const Case& c : {Case{{0, 0, 0}, start}, Case{{2 / dt, 0, 0}, {-4, -2, 8}},
                          Case{{0, 0.5f / dt, 1 / dt}, {4, -1, 0}}}) {
        // ApplyDrag changes the body's velocity in place, so it is reset before the next case.
        body.SetVelocity(start);
        ApplyDrag(body, c.drag);
        EXPECT_TRUE(Near(body.Velocity(), c.expected))
            << body.Velocity().x << " " << body.Velocity().y << " " << body.Velocity().z;
    }
}

}  // namespace
}  // namespace Kelvo::Base
