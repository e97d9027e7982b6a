/*
 * Checks the cached world poses of Transform against poses computed without a cache, and checks
 * when watchers are told that a pose went stale. Both rest on one cycle: a change anywhere up the
 * chain makes the poses below it stale, and the next read brings them up to date. A watcher hears
 * only the step from fresh to stale, so the tests read the pose again whenever they want the next
 * change to be heard.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct CountingWatcher final : Transform::Watcher {
    int heard = 0;
    void WorldPoseStale(Transform&) override { ++heard; }
};

// The world matrix built from the local poses up the chain, with no cache in between.
Matrix4x4 UncachedWorld(const SceneObject& object) {
    // Recursion climbs to the root, whose local matrix is its world matrix, and multiplies parent
    // by child on the way back.
    const Transform& t = object.GetTransform();
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return object.Parent() ? UncachedWorld(*object.Parent()) * local : local;
}

// A failed ASSERT leaves only this helper and not the calling test, so a caller that must stop has
// to look at HasFatalFailure.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, const std::string& where) {
    for (int i = 0; i < 16; ++i) {
        ASSERT_NEAR(actual.m[i], expected.m[i], 1e-3f) << where << ", element " << i;
    }
}

class TransformCacheTest : public ::testing::Test {
protected:
    /// Two soldiers, each a root with a chain of two parts.
    struct Soldier {
        SceneObject* root;
        SceneObject* arm;
        SceneObject* hand;
    };
    Soldier MakeSoldier(const std::string& name, Vector3 position) {
        Soldier soldier{&SceneObject::Create(name), nullptr, nullptr};
        // Unrotated and unscaled, the hand ends up at the root's position plus (0.5, 0.5, 0.2),
        // the sum of the two local offsets.
        soldier.root->GetTransform().SetPosition(position);
        soldier.arm = &SceneObject::Create(name + " arm", soldier.root);
        soldier.arm->GetTransform().SetLocalPosition({0.5f, 1, 0});
        soldier.hand = &SceneObject::Create(name + " hand", soldier.arm);
        soldier.hand->GetTransform().SetLocalPosition({0, -0.5f, 0.2f});
        return soldier;
    }

    Engine engine;
};

// Moves, reparenting and reads in a mixed order, against poses built with no cache: whatever
// part of a chain was read last, a change anywhere above shows in every read below.
TEST_F(TransformCacheTest, AnyOrderOfChangesAndReadsGivesTheUncachedPose) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 8; ++i) {
        // Every third object is a root and the others hang below the one before, which gives the
        // chains 0-1-2, 3-4-5 and 6-7 to start from.
        SceneObject* parent =
            i > 0 && i % 3 != 0 ? objects[static_cast<std::size_t>(i - 1)] : nullptr;
        objects.push_back(&SceneObject::Create("o" + std::to_string(i), parent));
    }
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated from the op number in its message.
    std::mt19937 random(7);
    auto pick = [&] { return objects[random() % objects.size()]; };
    // Gives -5 to 4.95 in steps of 0.05.
    auto value = [&] { return static_cast<float>(random() % 200) / 20.0f - 5.0f; };
    for (int op = 0; op < 3000; ++op) {
        SceneObject& object = *pick();
        Transform& t = object.GetTransform();
        const std::string where = "op " + std::to_string(op) + " on " + object.Name();
        switch (random() % 8) {
            case 0:
                t.SetLocalPosition({value(), value(), value()});
                break;
            case 1:
                t.SetLocalRotation(Quaternion::Euler(value() * 30, value() * 30, value() * 30));
                break;
            case 2:
                // Maps the value to 0.5 up to 1.495, so no axis is set to zero or mirrored.
                t.SetLocalScale({1 + value() / 10, 1 + value() / 10, 1 + value() / 10});
                break;
            case 3:
                t.SetPosition({value(), value(), value()});
                break;
            case 4: {
                SceneObject& parent = *pick();
                // One time in four the object becomes a root. Otherwise a parent from below the
                // object is skipped, since it would close the chain into a loop that UncachedWorld
                // could never climb out of.
                if (random() % 4 == 0) {
                    object.SetParent(nullptr, random() % 2 == 0);
                } else if (!parent.IsChildOf(object)) {
                    object.SetParent(&parent, random() % 2 == 0);
                }
                break;
            }
            // Three of the eight draws read instead of changing, so some changes meet fresh poses
            // and others meet poses already stale.
            default:
                ExpectNear(t.LocalToWorldMatrix(), UncachedWorld(object), where);
                // The origin put through the matrix gives its translation, which checks Position()
                // apart from LocalToWorldMatrix().
                ASSERT_NEAR((t.Position() - UncachedWorld(object).MultiplyPoint3x4({})).Magnitude(),
                            0, 1e-3f)
                    << where;
        }
        // Ends the run at the first bad op, before later ones bury it in messages.
        if (HasFatalFailure()) return;
    }
}

TEST_F(TransformCacheTest, AWatcherHearsOfChangesInItsOwnChainOnly) {
    const Soldier red = MakeSoldier("red", {0, 0, 0});
    const Soldier blue = MakeSoldier("blue", {5, 0, 0});
    Transform& hand = blue.hand->GetTransform();
    CountingWatcher watcher;
    hand.Watch(watcher);

    red.root->GetTransform().SetPosition({1, 0, 0});
    red.hand->GetTransform().SetLocalPosition({0, 0, 1});
    // The hand is the arm's only child, so index 0 is where it already stands and its pose doesn't
    // change.
    blue.hand->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(watcher.heard, 0) << "another soldier's moves";

    blue.root->GetTransform().SetPosition({6, 0, 0});
    EXPECT_EQ(watcher.heard, 1) << "its root moved";
    blue.root->GetTransform().SetPosition({7, 0, 0});
    blue.arm->GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(watcher.heard, 1) << "told once until the pose is read";

    // Root x 7 plus arm offset (0.5, 1, 0) plus the hand's (0, -0.5, 0.2) doubled by the arm's
    // scale gives (7.5, 0, 0.4). This read also makes the next change audible again.
    EXPECT_EQ(hand.Position(), Vector3(7.5f, 0, 0.4f));
    blue.arm->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(watcher.heard, 2) << "a read, then a change";

    // Called only for its effect as a read: the scale freshens the pose just as the position does.
    hand.LossyScale();
    blue.arm->SetParent(red.root, false);
    EXPECT_EQ(watcher.heard, 3) << "its chain moved to another parent";

    // Without this read the pose would still be stale, and the silence checked below would prove
    // nothing.
    hand.Position();
    SceneObject::Create("sibling", blue.arm);
    EXPECT_EQ(watcher.heard, 3) << "a new child beside it";

    // The hand now hangs below the red root and its pose is fresh, so the move that follows would
    // be heard if the watcher were still registered.
    hand.Unwatch(watcher);
    red.root->GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(watcher.heard, 3) << "no longer watching";
}

TEST_F(TransformCacheTest, WatchingReadsThePoseSoTheFirstChangeIsHeard) {
    const Soldier soldier = MakeSoldier("soldier", {0, 0, 0});
    soldier.root->GetTransform().SetPosition({1, 0, 0});  // the hand's pose is stale, unread
    CountingWatcher first, second;
    soldier.hand->GetTransform().Watch(first);
    soldier.hand->GetTransform().Watch(second);

    soldier.root->GetTransform().SetPosition({2, 0, 0});
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 1) << "every watcher of the transform";

    soldier.hand->GetTransform().Unwatch(first);
    soldier.hand->GetTransform().Position();
    soldier.root->GetTransform().SetPosition({3, 0, 0});
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 2) << "the other watcher stays";
    // The watchers are locals while the transform lives on in the fixture's engine, so each is
    // taken off before it goes out of scope.
    soldier.hand->GetTransform().Unwatch(second);
}

// Data written into a transform (loading, copying) moves it; data read out of it does not.
TEST_F(TransformCacheTest, FieldsThatWriteThePoseMakeItStaleAndFieldsThatReadItDoNot) {
    const Soldier soldier = MakeSoldier("soldier", {0, 0, 0});
    Transform& hand = soldier.hand->GetTransform();
    CountingWatcher watcher;
    hand.Watch(watcher);

    nlohmann::json out;
    WriteContext writing({}, false, nullptr);
    FieldVisitor write(out, writing);
    // Watch has left the hand's pose fresh, so a stale mark caused by either of these two visits
    // would be counted.
    soldier.arm->GetTransform().Fields(write);
    std::vector<const void*> collected;
    FieldVisitor collect(collected);
    soldier.arm->GetTransform().Fields(collect);
    EXPECT_EQ(watcher.heard, 0);

    const nlohmann::json in = {{"position", {1, 2, 3}}};
    ReadContext reading("soldier.json", nullptr);
    FieldVisitor read(in, reading);
    soldier.arm->GetTransform().Fields(read);
    EXPECT_EQ(watcher.heard, 1);
    // The arm's new position (1, 2, 3) plus the hand's offset (0, -0.5, 0.2), with the root at the
    // origin.
    EXPECT_EQ(hand.Position(), Vector3(1, 1.5f, 3.2f));
    hand.Unwatch(watcher);
}

}  // namespace
}  // namespace engine
