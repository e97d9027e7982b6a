/*
 * Checks how moves made by code reach the physics world before the next query, and how much work
 * that takes. The tests change transforms, parents or enabled states, then cast a ray straight
 * down through Below and compare what it meets. SyncPasses and EntriesSynced are running totals
 * kept by the world, so the tests read them before and after and compare the difference. Scenes
 * are laid out along x and z with y left for the rays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::fixtures {
namespace {

class SyncTest : public PhysicsTest {
protected:
    /// A row of kinematic soldiers along x, two units apart, each a sphere on its own object.
    std::vector<Transform*> Row(int count) {
        // The index in the row matches X(i), so a test can find a soldier's spot from its index
        // alone. Each one gives the world two entries, a collider and a body.
        std::vector<Transform*> row;
        for (int i = 0; i < count; ++i) {
            SceneObject& soldier = Object("Soldier", {X(i), 0, 0}, kSoldierLayer);
            soldier.Add<SphereCollider>();
            soldier.Add<Rigidbody>().isKinematic = true;
            row.push_back(&soldier.GetTransform());
        }
        return row;
    }
    static float X(int i) { return static_cast<float>(i) * 2; }

    /// What a ray straight down onto (x, z) meets first, or nullptr.
    static Collider* Below(float x, float z) {
        // The ray starts at y = 5, so of several colliders stacked over a spot the topmost is
        // returned.
        RaycastHit hit;
        return Physics::Raycast({x, 5, z}, {0, -1, 0}, hit) ? hit.collider : nullptr;
    }
    static Collider* ColliderOf(const Transform* transform) {
        return transform->Owner().Get<Collider>();
    }
};

// A soldier's step moves it and then casts; soldier by soldier, each cast must see the moves
// made so far and take only those, not every collider in the world.
TEST_F(SyncTest, EachMoveThenCastTakesOnlyWhatMoved) {
    constexpr int kCount = 60;
    const std::vector<Transform*> row = Row(kCount);
    StepPhysics(1);
    for (int i = 0; i < kCount; ++i) {
        row[static_cast<std::size_t>(i)]->Translate({0, 0, 5});
        // The total is read after the move and before the cast, so the difference is what this one
        // query took. With 60 soldiers, taking the whole world would show 120 instead of 2.
        const std::uint64_t before = World().EntriesSynced();
        EXPECT_EQ(Below(X(i), 5), ColliderOf(row[static_cast<std::size_t>(i)])) << "soldier " << i;
        EXPECT_EQ(World().EntriesSynced() - before, 2u) << "its body and its collider";
        // The last soldier has no neighbour after it, so the check is left out there to keep the
        // index inside the row.
        if (i + 1 < kCount) {
            EXPECT_EQ(Below(X(i + 1), 0), ColliderOf(row[static_cast<std::size_t>(i + 1)]))
                << "the next one has not moved yet";
        }
        EXPECT_EQ(Below(X(i), 0), nullptr) << "soldier " << i << " left nothing behind";
    }
}

TEST_F(SyncTest, AQueryAfterNoMoveTakesNothing) {
    Row(20);
    StepPhysics(1);
    const std::uint64_t passes = World().SyncPasses();
    const std::uint64_t entries = World().EntriesSynced();
    // The bystander has neither collider nor body, so its move must not cause a sync pass.
    SceneObject::Create("Bystander").GetTransform().SetPosition({100, 0, 0});
    EXPECT_NE(Below(0, 0), nullptr);
    EXPECT_EQ(World().SyncPasses(), passes) << "nothing of the world moved";
    EXPECT_EQ(World().EntriesSynced(), entries);

    StepPhysics(1);
    // Twenty soldiers with a body and a collider each make 40 entries, which a step takes even
    // though none of them moved.
    EXPECT_EQ(World().EntriesSynced(), entries + 40) << "a step takes everything";
}

TEST_F(SyncTest, ACollidersNewParentPlacesItForTheNextQuery) {
    BoxCollider& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    SceneObject& cart = Object("Cart", {10, 0, 0});
    ASSERT_EQ(Below(0, 0), &crate);

    // Passing false keeps the local pose instead of the world one. The crate's local position is
    // the origin, so it lands on the cart at x = 10.
    crate.Owner().SetParent(&cart, false);
    EXPECT_EQ(Below(10, 0), &crate) << "its local pose, now under the cart";
    EXPECT_EQ(Below(0, 0), nullptr);

    // Parent and child are both changed before one query. The local (0, -3, 0) turns into (3, 0,
    // 0), which puts the crate at 10 + 3 = 13 only if both changes are taken.
    cart.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    crate.GetTransform().SetLocalPosition({0, -3, 0});  // a quarter turn takes -y to +x
    EXPECT_EQ(Below(13, 0), &crate) << "a move of the child after one of its parent";
    EXPECT_EQ(Below(10, 0), nullptr);
}

TEST_F(SyncTest, AChildMovedAgainstItsBodyReshapesTheBodyForTheNextQuery) {
    SceneObject& cart = Object("Cart", {0, 0, 0});
    Rigidbody& body = cart.Add<Rigidbody>();
    body.isKinematic = true;
    SceneObject& load = Object("Load", {0, 0, 0}, 0, &cart);
    BoxCollider& box = load.Add<BoxCollider>();
    ASSERT_EQ(Below(0, 0), &box);

    // The body's own transform stays put and only the child's offset within it changes, so the
    // sync can't go by moves of the body alone.
    load.GetTransform().SetLocalPosition({3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(Below(0, 0), nullptr);

    cart.GetTransform().SetLocalScale({2, 2, 2});
    // The local offset of 3 becomes 6 in the world and the box's half height of 0.5 becomes 1.
    ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, hit)) << "the offset grows with the body";
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "and so does the box";
}

// Colliders that leave the world between their move and the next query drop out of the moved
// list; one that comes back is taken where it is.
TEST_F(SyncTest, ACollidersLeavingAfterItsMoveIsForgotten) {
    BoxCollider& first = Box("First", {0, 0, 0}, {1, 1, 1});
    BoxCollider& second = Box("Second", {4, 0, 0}, {1, 1, 1});
    BoxCollider& third = Box("Third", {8, 0, 0}, {1, 1, 1});
    ASSERT_EQ(Below(0, 0), &first);

    first.GetTransform().SetPosition({0, 0, 5});
    // Each of the three is moved first and then leaves in its own way: by an inactive object, by a
    // disabled collider that comes back, and by destruction.
    first.Owner().SetActive(false);
    second.GetTransform().SetPosition({4, 0, 5});
    second.SetEnabled(false);
    second.SetEnabled(true);
    third.GetTransform().SetPosition({8, 0, 5});
    Destroy(third.Owner());
    EXPECT_EQ(Below(0, 5), nullptr) << "inactive";
    EXPECT_EQ(Below(4, 5), &second);
    EXPECT_EQ(Below(8, 5), &third) << "still there until the end of the frame";

    // The destroyed collider is moved once more before the frame ends, so it goes away with a move
    // still pending. The step and the query after it must cope with that.
    third.GetTransform().SetPosition({8, 0, 10});
    engine.Step();
    EXPECT_EQ(Below(8, 10), nullptr);
    // The first box was moved to z = 5 before it went inactive, and that is where it has to come
    // back.
    first.Owner().SetActive(true);
    EXPECT_EQ(Below(0, 5), &first);
    EXPECT_EQ(World().ColliderCount(), 2u);
}

TEST_F(SyncTest, EveryColliderOnAMovedObjectFollowsIt) {
    SceneObject& tower = Object("Tower", {0, 0, 0});
    BoxCollider& base = tower.Add<BoxCollider>();
    SphereCollider& top = tower.Add<SphereCollider>();
    // The sphere sits 3 above the base and hides it from rays from above, so the base is checked
    // with a small box at its centre instead.
    top.center = {0, 3, 0};
    CapsuleCollider& side = tower.Add<CapsuleCollider>();
    side.center = {2, 0, 0};
    ASSERT_EQ(Below(0, 0), &top);

    tower.GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(Below(10, 0), &top);
    EXPECT_EQ(Below(12, 0), &side);
    EXPECT_TRUE(Physics::CheckBox({10, 0, 0}, {0.1f, 0.1f, 0.1f}));

    top.SetEnabled(false);
    // The tower moves while the sphere is disabled. The two colliders still enabled must follow
    // although one on the same object has dropped out.
    tower.GetTransform().SetPosition({20, 0, 0});
    EXPECT_EQ(Below(20, 0), &base) << "the sphere is out; the box below it follows";
    EXPECT_EQ(Below(22, 0), &side);
    base.SetEnabled(false);
    side.SetEnabled(false);
    EXPECT_EQ(World().ColliderCount(), 0u);
    // This move happens with none of the tower's colliders in the world. The sphere must take its
    // pose from the object when it is enabled again, not from where it was last.
    tower.GetTransform().SetPosition({30, 0, 0});
    top.SetEnabled(true);
    EXPECT_EQ(Below(30, 0), &top);
    EXPECT_EQ(Below(20, 0), nullptr);
}

TEST_F(SyncTest, BodiesMovedByTheStepAreFoundWhereTheyLanded) {
    Ground();
    SceneObject& crate = Object("Crate", {0, 3, 0});
    BoxCollider& box = crate.Add<BoxCollider>();
    crate.Add<Rigidbody>();
    // Here physics moves the transform and not the test. The ground's top is at y = 0, so a unit
    // crate at rest has its top near 1; the tolerance leaves room for how the contact settles.
    StepPhysics(90);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f) << "resting on the ground";
}

}  // namespace
}  // namespace engine::fixtures
