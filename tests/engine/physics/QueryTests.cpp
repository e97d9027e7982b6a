/*
 * Builds small scenes with the fixture, runs the static Physics queries against them and compares
 * the collider, distance, point and normal that come back. Most tests query straight after placing
 * or moving objects, with no physics step between, so the query itself has to take in the latest
 * poses and layers. The expected numbers are worked out by hand from positions, half sizes and
 * radii. FindersOf runs one collider through four query forms and folds the outcome into a string,
 * which lets the layer test compare them in one go.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::fixtures {
namespace {

// A mask has bit n set for layer n, so layer 10 gives 1 << 10 = 1024. The fixture's default layer
// 0 is therefore the plain mask 1 used in the tests below.
constexpr int kSoldierMask = 1 << kSoldierLayer;
constexpr int kTouchMask = 1 << kTouchLayer;

using QueryTest = PhysicsTest;

// A cast's distance is how far the sphere's centre travels. The centre starts 0.1 from the box
// side and the radius is 0.02, so contact comes after 0.1 - 0.02 = 0.08, inside the 0.12 allowed.
TEST_F(QueryTest, ArrowSweepMeetsASoldierOnlyThroughItsLayer) {
    BoxCollider& soldier = Box("Soldier", {0, 1, 0}, {0.5f, 2, 0.5f}, kSoldierLayer);
    const Vector3 arrow{-0.35f, 1.5f, 0};  // 0.1 short of the soldier's side at x = -0.25
    const Vector3 flight{1, 0, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(arrow, 0.02f, flight, hit, 0.12f, kSoldierMask));
    EXPECT_EQ(hit.collider, &soldier);
    EXPECT_NEAR(hit.distance, 0.08f, 1e-3f) << "the sphere's rim touches first";
    EXPECT_NEAR(hit.point.x, -0.25f, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
    // The soldier here is a bare collider with no Rigidbody on it or above it, so the hit has no
    // body to name.
    EXPECT_EQ(hit.rigidbody, nullptr);

    // The complement holds each layer except the soldier's, and the scene has nothing else to hit.
    EXPECT_FALSE(Physics::SphereCast(arrow, 0.02f, flight, hit, 0.12f, ~kSoldierMask));
    // The same cast stopped at 0.07, just under the 0.08 needed, shows that the length limits the
    // travel of the centre.
    EXPECT_FALSE(Physics::SphereCast(arrow, 0.02f, flight, hit, 0.07f, kSoldierMask))
        << "too short to reach";
    EXPECT_FALSE(Physics::SphereCast(arrow, 0.02f, {0, 0, 0}, hit, 0.12f))
        << "no direction, no hit";
}

// Three unit boxes stand in line along z at 5, 10 and 15, each on its own layer. The ray from the
// origin must pass through the ones its mask leaves out and stop at the nearest one left.
TEST_F(QueryTest, RaysSeeOnlyTheLayersOfTheirMask) {
    BoxCollider& soldier = Box("Soldier", {0, 0, 5}, {1, 1, 1}, kSoldierLayer);
    BoxCollider& touch = Box("Touch", {0, 0, 10}, {1, 1, 1}, kTouchLayer);
    BoxCollider& wall = Box("Wall", {0, 0, 15}, {1, 1, 1}, 0);
    struct Case {
        int mask;
        Collider* expected;
    };
    // With kTouchMask | 1 both the touch box and the wall are allowed and the nearer one wins. Bit
    // 31 names a layer no box is on and 0 names no layer, so both find nothing.
    const Case cases[] = {
        {Physics::AllLayers, &soldier},
        {kSoldierMask, &soldier},
        {kTouchMask, &touch},
        {kTouchMask | 1, &touch},
        {1, &wall},
        {~(kSoldierMask | kTouchMask), &wall},
        {1 << 31, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, c.mask);
        EXPECT_EQ(found, c.expected != nullptr) << "mask " << c.mask;
        // The collider is read only after a hit, so the check does not depend on what a miss
        // leaves in the struct.
        EXPECT_EQ(found ? hit.collider : nullptr, c.expected) << "mask " << c.mask;
    }
    RaycastHit hit;
    // This overload takes origin and direction apart and leaves length and mask at their defaults.
    // The soldier's near face is at z = 5 - 0.5 = 4.5 and its normal points back at the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
}

// The trigger zone stands in front of a solid wall. A ray that counts triggers stops at the zone,
// and one that doesn't goes through it to the wall, so the collider hit tells which rule was
// applied.
TEST_F(QueryTest, TriggersFollowTheQueryOrTheWorldSetting) {
    BoxCollider& zone = Box("Zone", {0, 0, 5}, {1, 1, 1});
    zone.isTrigger = true;
    BoxCollider& wall = Box("Wall", {0, 0, 10}, {1, 1, 1});
    struct Case {
        bool worldHitsTriggers;
        QueryTriggerInteraction interaction;
        Collider* expected;
    };
    // UseGlobal is tried with both world settings. Ignore and Collide are each paired with the
    // setting that says the opposite, so they pass only if the query's own choice wins over the
    // world's.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, &zone},
        {false, QueryTriggerInteraction::UseGlobal, &wall},
        {true, QueryTriggerInteraction::Ignore, &wall},
        {false, QueryTriggerInteraction::Collide, &zone},
    };
    for (const Case& c : cases) {
        World().queriesHitTriggers = c.worldHitsTriggers;
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, c.interaction));
        EXPECT_EQ(hit.collider, c.expected);
        // The box lies wholly inside the zone and far from the wall, whose near face is at z =
        // 9.5. It can be true only through the trigger, so overlap checks must obey the same rule
        // as rays.
        EXPECT_EQ(Physics::CheckBox({0, 0, 5}, {0.2f, 0.2f, 0.2f}, Quaternion::Identity(),
                                    Physics::AllLayers, c.interaction),
                  c.expected == &zone);
    }
}

TEST_F(QueryTest, OrientedBoxesOverlapExactlyNotByTheirBounds) {
    BoxCollider& post = Box("Post", {0, 0, 0}, {1, 1, 1});
    // A unit box turned 45 degrees about y, centred at (0.95, 0, 0.95): its bounds reach 0.243
    // on x and z, over the post's corner at 0.5; its near edge (x + z = 1.193) stays 0.136 away.
    const Quaternion turned = Quaternion::Euler(0, 45, 0);
    // The queries take half extents while the collider's size is the full one, so 0.5 here matches
    // a size of 1.
    const Vector3 half{0.5f, 0.5f, 0.5f};
    const Vector3 nearCorner{0.95f, 0, 0.95f};
    EXPECT_FALSE(Physics::CheckBox(nearCorner, half, turned));
    EXPECT_TRUE(Physics::OverlapBox(nearCorner, half, turned).empty());
    // Unturned, the box starts at 0.95 - 0.5 = 0.45 on x and z, which is 0.05 inside the post's
    // corner at 0.5. Only the rotation makes the two checks above come out empty.
    EXPECT_TRUE(Physics::CheckBox(nearCorner, half, Quaternion::Identity()))
        << "unturned, the same box overlaps the post's corner";

    SphereCollider& ball = Sphere("Ball", {2.5f, 0, 0}, 0.5f);
    // The box spans x from 1.2 - 0.85 = 0.35 to 2.05. The post ends at 0.5 and the ball begins at
    // 2.5 - 0.5 = 2.0, so it reaches into both. The results are looked up with find because no
    // order is assumed.
    const std::vector<Collider*> both = Physics::OverlapBox({1.2f, 0, 0}, {0.85f, 0.2f, 0.2f});
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), &post), both.end());
    EXPECT_NE(std::find(both.begin(), both.end(), &ball), both.end());
    std::array<Collider*, 1> one{};
    // Two colliders overlap but the buffer holds one, so the count returned is what was written
    // and not what was there.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({1.2f, 0, 0}, {0.85f, 0.2f, 0.2f}, one.data(), 1), 1);
    // A capacity of 0 goes with a null buffer: nothing may be written and the count is 0.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({1.2f, 0, 0}, {0.85f, 0.2f, 0.2f}, nullptr, 0), 0);
    // Both colliders are on layer 0, so a mask with only bit 3 leaves the same box with nothing to
    // find.
    EXPECT_FALSE(
        Physics::CheckBox({1.2f, 0, 0}, {0.85f, 0.2f, 0.2f}, Quaternion::Identity(), 1 << 3));
}

TEST_F(QueryTest, BoxCastFollowsItsOrientation) {
    Box("Wall", {0, 0, 5}, {10, 10, 1});
    RaycastHit hit;
    // The wall's near face is at z = 4.5 and the box reaches 1 ahead of its centre, so it travels
    // 3.5. Turned 45 degrees about y, a vertical edge reaches sqrt(2) ahead instead, and it stops
    // after about 3.086.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {1, 1, 1}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-2f);
    ASSERT_TRUE(
        Physics::BoxCast({0, 0, 0}, {1, 1, 1}, {0, 0, 1}, hit, Quaternion::Euler(0, 45, 0)));
    EXPECT_NEAR(hit.distance, 4.5f - 1.41421f, 1e-2f) << "a corner leads";
}

TEST_F(QueryTest, AllFormsSortByDistanceAndNonAllocKeepsTheClosest) {
    // The spheres are created far, near, middle, so results in creation order, or its reverse,
    // would fail the checks below.
    SphereCollider& far = Sphere("Far", {0, 0, 9}, 0.5f);
    SphereCollider& near = Sphere("Near", {0, 0, 3}, 0.5f);
    SphereCollider& middle = Sphere("Middle", {0, 0, 6}, 0.5f);
    // The direction has length 2 on purpose. The middle sphere's surface is at 6 - 0.5 = 5.5; a
    // distance counted in multiples of the given vector would be 2.75.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, &near);
    EXPECT_EQ(hits[1].collider, &middle);
    EXPECT_EQ(hits[2].collider, &far);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f) << "distances along the normalised direction";

    std::array<RaycastHit, 2> two{};
    // Three spheres lie in the path and the buffer takes two, so the far one has to be the one
    // dropped, and the kept ones must be in order.
    ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.1f, {0, 0, 1}, two.data(), 2), 2);
    EXPECT_EQ(two[0].collider, &near);
    EXPECT_EQ(two[1].collider, &middle);
    // The length of 5 reaches the near sphere at 2.5 but not the middle one at 5.5, so the count
    // is 1 even with room for two.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, two.data(), 2, 5.0f), 1);
}

// The room spans -2 to 2 on each axis, so a cast from z = 1 begins inside it. There is no entry
// surface to report: the point is the origin itself and the normal is the direction reversed.
TEST_F(QueryTest, CastStartingInsideReportsDistanceZeroFacingBack) {
    BoxCollider& room = Box("Room", {0, 0, 0}, {4, 4, 4});
    Box("Beyond", {0, 0, 6}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &room);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 1));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    ASSERT_TRUE(Physics::SphereCast({0, 0, 1}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &room);

    // The room's far wall at z = 2 must not add a second hit. The other box's near face is at 5.5,
    // which is 4.5 from the start.
    const std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 1}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u) << "the room once, at 0, then what lies beyond";
    EXPECT_EQ(all[0].collider, &room);
    EXPECT_NEAR(all[1].distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, CollidersMovedByCodeAreFoundWithoutAStep) {
    BoxCollider& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    SceneObject& squad = Object("Squad", {0, 0, 0});
    // The member's object is a child of the squad, so later the test moves only the parent and
    // expects the collider to follow.
    SphereCollider& member = Object("Member", {0, 0, 0}, 0, &squad).Add<SphereCollider>();
    RaycastHit hit;
    // A query before the first move has the colliders already found at the origin, so the ones
    // after it test an update and not just a first placement.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));

    crate.GetTransform().SetPosition({10, 0, 0});
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &crate);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    squad.GetTransform().SetPosition({-10, 0, 0});
    ASSERT_TRUE(Physics::Raycast({-10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &member) << "a child follows its moved parent";
    // Both the crate and the member have left the origin by now, so an old pose still held by the
    // world would show up here.
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {0.3f, 0.3f, 0.3f})) << "nothing left behind";

    // The sphere's top rises from 0.5 to 0.5 * 4 = 2 through the scale of its parent, with its own
    // radius left alone.
    squad.GetTransform().SetLocalScale({4, 4, 4});
    ASSERT_TRUE(Physics::Raycast({-10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "scaled with its parent";
}

TEST_F(QueryTest, KinematicBodiesMovedByCodeSyncOnceForManyQueries) {
    std::vector<Transform*> soldiers;
    for (int i = 0; i < 50; ++i) {
        SceneObject& soldier = Object("Soldier", {static_cast<float>(i) * 2, 0, 0}, kSoldierLayer);
        soldier.Add<SphereCollider>();
        soldier.Add<Rigidbody>().isKinematic = true;
        soldiers.push_back(&soldier.GetTransform());
    }
    engine.Step();
    // Fifty moves are made before the first query. The first ray has to take them together and the
    // other 49 find nothing new, which is why the pass counter may rise by just one.
    for (Transform* soldier : soldiers)
        soldier->Translate({0, 0, 10});
    const std::uint64_t before = World().SyncPasses();
    for (int i = 0; i < 50; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({static_cast<float>(i) * 2, 5, 10}, {0, -1, 0}, hit));
        // The soldiers stand 2 apart, so ray i can meet only soldier i. Comparing transforms shows
        // that each hit leads back to the right object.
        EXPECT_EQ(&hit.collider->GetTransform(), soldiers[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(World().SyncPasses(), before + 1);
}

// One body carries a hull on its own object and a touch sphere on a child with another layer. A
// hit must name the collider that was struck, filter by that collider's layer and still report the
// body on the parent.
TEST_F(QueryTest, CompoundChildrenAreToldApartAndKeepTheirOwnLayers) {
    SceneObject& soldier = Object("Soldier", {0, 0, 0}, kSoldierLayer);
    Rigidbody& body = soldier.Add<Rigidbody>();
    body.isKinematic = true;
    CapsuleCollider& hull = soldier.Add<CapsuleCollider>();
    hull.height = 2;
    hull.radius = 0.3f;
    SceneObject& touchArea = Object("TouchArea", {0, 3, 0}, kTouchLayer, &soldier);
    SphereCollider& touch = touchArea.Add<SphereCollider>();
    touch.radius = 0.75f;

    RaycastHit hit;
    // At y = 3 the ray meets the touch sphere after 5 - 0.75 = 4.25.
    ASSERT_TRUE(Physics::Raycast({-5, 3, 0}, {1, 0, 0}, hit, 10, kTouchMask));
    EXPECT_EQ(hit.collider, &touch);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.distance, 4.25f, 1e-3f);
    // The sphere's lowest point is at 3 - 0.75 = 2.25, so at y = 0.8 only the hull is in the way.
    ASSERT_TRUE(Physics::Raycast({-5, 0.8f, 0}, {1, 0, 0}, hit, 10, kSoldierMask));
    EXPECT_EQ(hit.collider, &hull);
    EXPECT_FALSE(Physics::Raycast({-5, 3, 0}, {1, 0, 0}, hit, 10, kSoldierMask))
        << "the touch sphere is on its own layer";
    EXPECT_FALSE(Physics::Raycast({-5, 0.8f, 0}, {1, 0, 0}, hit, 10, kTouchMask));
}

// Which query forms find the collider at `at` through `mask`, as "ray sphere box all" with a
// dash for each that misses.
std::string FindersOf(const Collider& collider, Vector3 at, int mask) {
    // The casts start 5 above the spot and run 10 down, so they pass right through it and end 5
    // below.
    const Vector3 above = at + Vector3(0, 5, 0);
    const Vector3 down{0, -1, 0};
    RaycastHit hit;
    std::string found;
    // The && binds tighter than the ?: and += comes last, so the whole test picks which piece is
    // appended. Each cast runs before its hit is compared.
    found +=
        Physics::Raycast(above, down, hit, 10, mask) && hit.collider == &collider ? "ray " : "- ";
    found += Physics::SphereCast(above, 0.1f, down, hit, 10, mask) && hit.collider == &collider
                 ? "sphere "
                 : "- ";
    const std::vector<Collider*> overlaps =
        Physics::OverlapBox(at, {0.1f, 0.1f, 0.1f}, Quaternion::Identity(), mask);
    // The box and the all form must return this collider and nothing else, so a neighbour in reach
    // would also turn up as a dash.
    found += overlaps.size() == 1 && overlaps[0] == &collider ? "box " : "- ";
    const std::vector<RaycastHit> all = Physics::RaycastAll(above, down, 10, mask);
    found += all.size() == 1 && all[0].collider == &collider ? "all" : "-";
    return found;
}

// A layer is read when the query runs: a collider that joins a layer is found on it and one
// that leaves is not, with no step or move between, whatever the last sync took.
TEST_F(QueryTest, ALayerChangeIsSeenByTheNextQuery) {
    struct Case {
        const char* name;
        std::function<Collider&(Vector3)> make;
    };
    const Case cases[] = {
        {"a static collider",
         [&](Vector3 at) -> Collider& {
             // The lambdas spell out Collider& because a deduced return type would drop the
             // reference.
             return Box("Crate", at, {1, 1, 1});
         }},
        {"a kinematic body's own collider",
         [&](Vector3 at) -> Collider& {
             BoxCollider& box = Box("Cart", at, {1, 1, 1});
             box.Owner().Add<Rigidbody>().isKinematic = true;
             return box;
         }},
        {"a child collider of a body",
         [&](Vector3 at) -> Collider& {
             // The body's object is on the touch layer while the load is on layer 0, so the first
             // check with mask 1 passes only if the child's own layer counts.
             SceneObject& cart = Object("Cart", at, kTouchLayer);
             cart.Add<Rigidbody>().isKinematic = true;
             return Object("Load", at, 0, &cart).Add<BoxCollider>();
         }},
        {"a body's trigger",
         [&](Vector3 at) -> Collider& {
             SceneObject& cart = Object("Cart", at);
             cart.Add<Rigidbody>().isKinematic = true;
             BoxCollider& trigger = Object("Sensor", at, 0, &cart).Add<BoxCollider>();
             trigger.isTrigger = true;
             return trigger;
         }},
    };
    const std::string all = "ray sphere box all";
    const std::string none = "- - - -";
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of earlier cases stay in the scene, back on layer 0. Stepping x by 5 keeps them
        // out of reach of the next case's casts and boxes.
        const Vector3 at{x += 5, 0, 0};
        Collider& collider = c.make(at);
        SceneObject& object = collider.Owner();
        // The step lets the world take the collider with its first layer, so the change that
        // follows is one made after a sync.
        StepPhysics(1);
        ASSERT_EQ(FindersOf(collider, at, 1), all);

        object.SetLayer(kSoldierLayer);
        EXPECT_EQ(FindersOf(collider, at, kSoldierMask), all) << "joined";
        EXPECT_EQ(FindersOf(collider, at, 1), none) << "left";

        StepPhysics(1);
        object.SetLayer(0);
        EXPECT_EQ(FindersOf(collider, at, 1), all) << "back after a step took the other layer";
        EXPECT_EQ(FindersOf(collider, at, kSoldierMask), none);
    }
}

}  // namespace
}  // namespace engine::fixtures
