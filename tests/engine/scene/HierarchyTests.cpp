/*
 * Tests the tree of scene objects: lookups through it, poses composed along it, reparenting,
 * sibling order, paths and the copying of a subtree. The fixture owns an Engine, and objects made
 * with SceneObject::Create land in its active scene. Tagged components carry their object's name,
 * so a lookup's result can be compared as a list of names in order. Linker components hold
 * references, which show whether a copy points into itself or back at the original.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct Tagged : Component {
    std::string tag;
    // The base part is copied first, then the tag, since a copy gets just the fields its CopyFrom
    // carries over. The cast relies on the original being of the same class as the copy.
    void CopyFrom(const Component& original, const CloneMap& map) override {
        Component::CopyFrom(original, map);
        tag = static_cast<const Tagged&>(original).tag;
    }
};
// Adds nothing; it exists so that a lookup for Tagged has a derived class to match.
struct OtherTagged : Tagged {};

// Holds references, to check how a copy remaps them.
struct Linker : Component {
    Ref<SceneObject> object;
    Ref<Tagged> component;
    // References go through the map instead of being assigned: one to something inside the copied
    // tree comes back pointing at its copy, while one to something outside comes back unchanged.
    void CopyFrom(const Component& original, const CloneMap& map) override {
        Component::CopyFrom(original, map);
        const auto& source = static_cast<const Linker&>(original);
        object = map.Remap(source.object);
        component = map.Remap(source.component);
    }
};

class HierarchyTest : public ::testing::Test {
protected:
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name, parent);
        object.Add<Tagged>().tag = name;
        return object;
    }

    static std::vector<std::string> Tags(const std::vector<Tagged*>& found) {
        std::vector<std::string> tags;
        for (Tagged* t : found)
            tags.push_back(t->tag);
        return tags;
    }

    // Must be alive before any object is created, which holds because a fixture's members are
    // built before the test body runs.
    Engine engine;
};

using Names = std::vector<std::string>;

TEST_F(HierarchyTest, LookupsGoInHierarchyOrderAndSkipInactiveUnlessAsked) {
    SceneObject& root = Make("root");
    SceneObject& a = Make("a", &root);
    Make("a1", &a);
    SceneObject& b = Make("b", &root);
    SceneObject& b1 = Make("b1", &b);
    b.SetActive(false);

    // The order is depth first, with each parent ahead of its children and the starting object
    // included. Switching off b also hides b1, although b1 itself was never switched off.
    EXPECT_EQ(Tags(root.GetAllInChildren<Tagged>()), (Names{"root", "a", "a1"}));
    EXPECT_EQ(Tags(root.GetAllInChildren<Tagged>(true)), (Names{"root", "a", "a1", "b", "b1"}));
    EXPECT_EQ(a.GetInChildren<Tagged>()->tag, "a");
    // Upward lookups begin at the object itself and go nearest first. Without the flag b1 and b
    // both drop out, which leaves the root.
    EXPECT_EQ(Tags(b1.GetAllInParent<Tagged>(true)), (Names{"b1", "b", "root"}));
    EXPECT_EQ(Tags(b1.GetAllInParent<Tagged>()), (Names{"root"}));

    Tagged* found = nullptr;
    // b1 is inactive through its parent, so the plain search fails and leaves the pointer null.
    EXPECT_FALSE(b1.TryGetInChildren(found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(b1.TryGetInChildren(found, true));
    EXPECT_EQ(found->tag, "b1");

    b1.Add<OtherTagged>().tag = "b1 other";
    EXPECT_EQ(Tags(b1.GetAll<Tagged>()), (Names{"b1", "b1 other"}));  // derived classes match
    EXPECT_EQ(b1.Get<OtherTagged>()->tag, "b1 other");
}

TEST_F(HierarchyTest, WorldPoseComposesTheParentChain) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child", &parent);
    Transform& t = child.GetTransform();
    t.SetLocalPosition({0, 0, 1});

    // A quarter turn about y takes local +z to world +x; the parent's scale doubles it.
    EXPECT_EQ(t.Position(), Vector3(3, 2, 3));
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(t.LossyScale(), Vector3(2, 2, 2));
    // The way back: (3, 2, 3) less the parent's (1, 2, 3) is (2, 0, 0), turned back (0, 0, 2), and
    // halved by the scale (0, 0, 1).
    EXPECT_EQ(parent.GetTransform().InverseTransformPoint(t.Position()), Vector3(0, 0, 1));

    // World setters have to undo the parent's turn, scale and offset to find the local values, so
    // reading the world pose back must give exactly what was set.
    t.SetPosition({5, 5, 5});
    EXPECT_EQ(t.Position(), Vector3(5, 5, 5));
    t.SetRotation(Quaternion::Identity());
    EXPECT_EQ(t.Rotation(), Quaternion::Identity());
}

TEST_F(HierarchyTest, AWorldPoseReadOnceFollowsEveryLaterChangeUpTheChain) {
    SceneObject& grandparent = SceneObject::Create("grandparent");
    SceneObject& parent = SceneObject::Create("parent", &grandparent);
    SceneObject& child = SceneObject::Create("child", &parent);
    Transform& t = child.GetTransform();
    t.SetLocalPosition({0, 0, 1});
    // This first read matters: if a transform keeps its computed world pose, each change below has
    // to make the kept one stale, in descendants as well.
    ASSERT_EQ(t.Position(), Vector3(0, 0, 1));

    grandparent.GetTransform().SetLocalPosition({0, 5, 0});
    EXPECT_EQ(t.Position(), Vector3(0, 5, 1)) << "a move two levels up";
    parent.GetTransform().SetLocalScale({3, 3, 3});
    // The child's local z of 1 is tripled by its parent, and the grandparent still adds 5 in y.
    EXPECT_EQ(t.Position(), Vector3(0, 5, 3));
    EXPECT_EQ(t.LossyScale(), Vector3(3, 3, 3));
    parent.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(t.LocalToWorldMatrix().MultiplyPoint3x4(Vector3::Zero()), t.Position());

    SceneObject& elsewhere = SceneObject::Create("elsewhere");
    elsewhere.GetTransform().SetPosition({100, 0, 0});
    // The grandparent's 5 in y is gone and 100 in x takes its place. The parent keeps its quarter
    // turn and its scale of 3, so the child's local (0, 0, 1) becomes (3, 0, 0), giving 103.
    parent.SetParent(&elsewhere, false);
    EXPECT_EQ(t.Position(), Vector3(103, 0, 0)) << "a new parent, without a pose change";
}

TEST_F(HierarchyTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    SceneObject& kept = SceneObject::Create("kept");
    kept.GetTransform().SetPosition({1, 1, 1});
    SceneObject& local = SceneObject::Create("local");
    local.GetTransform().SetPosition({1, 1, 1});

    // With true, the local pose is recomputed so the object stays where it was in the world; with
    // false, the local values stay and the object moves with its new parent.
    kept.SetParent(&parent, true);
    local.SetParent(&parent, false);
    EXPECT_EQ(kept.GetTransform().Position(), Vector3(1, 1, 1));
    EXPECT_EQ(kept.GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_EQ(local.GetTransform().LocalPosition(), Vector3(1, 1, 1));
    EXPECT_EQ(parent.ChildCount(), 2u);
    // Objects given a parent stop being roots, so of the three just the parent is left.
    EXPECT_EQ(engine.Scenes().ActiveScene().RootCount(), 1u);

    LogCapture log;
    parent.SetParent(&kept);  // under its own child: refused
    // The refused call must change nothing: accepting it would make a loop that no root leads to.
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDeactivates) {
    struct Watch : Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    SceneObject& hidden = SceneObject::Create("hidden");
    hidden.SetActive(false);
    SceneObject& object = SceneObject::Create("object");
    Watch& watch = object.Add<Watch>();
    object.SetParent(&hidden);
    // Adding the component to an active object enabled it once, so after this disable the return
    // to the root makes two enables.
    EXPECT_EQ(watch.disables, 1);
    object.SetParent(nullptr);
    EXPECT_EQ(watch.enables, 2);
}

TEST_F(HierarchyTest, SiblingIndexAndFindByPath) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& a = SceneObject::Create("a", &root);
    SceneObject::Create("b", &root);
    SceneObject& c = SceneObject::Create("c", &root);
    SceneObject::Create("deep", &c);
    // Moving c to the front turns a, b, c into c, a, b; sending a to the end then gives c, b, a.
    c.SetSiblingIndex(0);
    EXPECT_EQ(root.Child(0).Name(), "c");
    EXPECT_EQ(a.SiblingIndex(), 1u);
    a.SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(root.Child(2).Name(), "a");

    Transform& t = root.GetTransform();
    ASSERT_NE(t.Find("c/deep"), nullptr);
    EXPECT_EQ(t.Find("c/deep")->Owner().Name(), "deep");
    EXPECT_EQ(t.Find("b")->Owner().Name(), "b");
    EXPECT_EQ(t.Find("deep"), nullptr);  // only direct children by name
    EXPECT_EQ(t.Find("c/missing"), nullptr);
}

TEST_F(HierarchyTest, SpawnCopiesTheTreeAndRemapsReferencesInsideIt) {
    SceneObject& outside = Make("outside");
    SceneObject& original = Make("original");
    original.SetLayer(10);
    SceneObject& child = Make("child", &original);
    child.SetActive(false);
    Linker& linker = original.Add<Linker>();
    // The references are crossed on purpose: down to a child, out of the tree, up to the root and
    // sideways on the same object, so each direction is tested.
    linker.object = &child;
    linker.component = outside.Get<Tagged>();
    Linker& childLinker = child.Add<Linker>();
    childLinker.object = &original;
    childLinker.component = child.Get<Tagged>();

    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({0, 0, 10});
    // Spawning from a component copies its whole object and returns the matching component of the
    // copy. The pose given is in world space: under a parent at z = 10, the copy still ends up at
    // (1, 2, 3).
    Linker& copyLinker = Spawn(linker, {1, 2, 3}, Quaternion::Euler(0, 45, 0), &parent);
    SceneObject& copy = copyLinker.Owner();

    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.Layer(), 10);
    EXPECT_EQ(copy.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.GetTransform().Rotation(), Quaternion::Euler(0, 45, 0));
    ASSERT_EQ(copy.ChildCount(), 1u);
    SceneObject& copiedChild = copy.Child(0);
    // The child's own inactive flag is copied along with it.
    EXPECT_FALSE(copiedChild.ActiveSelf());
    EXPECT_EQ(copyLinker.object.Get(), &copiedChild);
    EXPECT_EQ(copyLinker.component.Get(), outside.Get<Tagged>());  // outside: unchanged
    Linker* copiedChildLinker = copiedChild.Get<Linker>();
    EXPECT_EQ(copiedChildLinker->object.Get(), &copy);
    EXPECT_EQ(copiedChildLinker->component.Get(), copiedChild.Get<Tagged>());
    EXPECT_EQ(copiedChild.Get<Tagged>()->tag, "child");
}

TEST_F(HierarchyTest, LayersOutsideTheRangeAreClampedWithAWarning) {
    LogCapture log;
    SceneObject& object = SceneObject::Create("o");
    object.SetLayer(40);
    EXPECT_EQ(object.Layer(), 31);
    object.SetLayer(-1);
    EXPECT_EQ(object.Layer(), 0);
    // One warning for each call, 40 clamped to 31 and -1 clamped to 0.
    EXPECT_EQ(log.Count(LogLevel::Warning, "outside 0..31"), 2u);
}

}  // namespace
}  // namespace engine
