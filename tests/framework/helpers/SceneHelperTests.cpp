/*
 * Checks helpers that search scene objects for components, change layers and copy poses, on a
 * small tree that each test spawns anew from JSON. The tree mixes tagged and untagged children, a
 * grandchild and an inactive branch, so a search in the wrong direction or with the wrong
 * treatment of inactive objects returns a different tag. Tests reach objects by path from the root
 * and recognise a found component by its tag text. Changes to layers, scales or components do not
 * carry over, since the fixture is rebuilt for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/core/PositionAndRotation.h"
#include "framework/helpers/ComponentExtensions.h"
#include "framework/helpers/TransformExtensions.h"
#include "tests/engine/data/DataFixture.h"

namespace {

// Carries a text that tells which of several components of the same type a lookup returned.
class HelperTag : public engine::Component {
public:
    std::string tag;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        // The field name is the key that the JSON below uses, so the two must change together.
        v.Field("tag", tag);
    }
};

// Has the field that the templated sorting layer helper writes. It also gives lookups a component
// to start from on objects without a HelperTag, such as A and UnderHidden.
class SortedSprite : public engine::Component {
public:
    std::string sortingLayerName = "Default";
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("sortingLayerName", sortingLayerName);
    }
};

// The quoted names are what the "class" keys in the JSON refer to.
RB_REGISTER_COMPONENT(HelperTag, "HelperTag");
RB_REGISTER_COMPONENT(SortedSprite, "SortedSprite");

// Root (own tag) with: A (no tag; a tagged grandchild), Hidden (inactive, tagged, with a
// child), B (two tags), C (tagged).
const char* kTree = R"({
  "name": "Root", "layer": "Water", "transform": {"position": [5, 0, 0]},
  "components": [{"class": "HelperTag", "tag": "root"}],
  "children": [
    {"name": "A", "components": [{"class": "SortedSprite"}],
     "children": [{"name": "Grandchild", "layer": "UI",
                   "components": [{"class": "HelperTag", "tag": "grandchild"},
                                  {"class": "SortedSprite"}]}]},
    {"name": "Hidden", "active": false,
     "components": [{"class": "HelperTag", "tag": "hidden"}, {"class": "SortedSprite"}],
     "children": [{"name": "UnderHidden", "components": [{"class": "SortedSprite"}]}]},
    {"name": "B", "components": [{"class": "HelperTag", "tag": "b1"},
                                 {"class": "HelperTag", "tag": "b2"}]},
    {"name": "C", "components": [{"class": "HelperTag", "tag": "c"}]}
  ]
})";

// Copies the texts in the order given, so one comparison checks count, order and identity of a
// result.
std::vector<std::string> Tags(const std::vector<HelperTag*>& tags) {
    std::vector<std::string> out;
    for (const HelperTag* t : tags)
        out.push_back(t->tag);
    return out;
}

/// A live copy of the tree above, spawned from its template.
class SceneHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to exist before the next line loads it.
        data.Write("templates/Tree.json", kTree);
        root = &engine::Spawn(data.Assets().LoadTemplate("templates/Tree"));
    }
    // Takes a path relative to the root, such as "A/Grandchild", and also reaches inactive
    // objects. The path must exist in the tree, because the result is dereferenced.
    engine::SceneObject& Named(std::string_view path) const {
        engine::Transform* found = root->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Owner();
    }
    const HelperTag& RootTag() const { return *root->Get<HelperTag>(); }

    engine::fixtures::DataFixture data;
    engine::SceneObject* root = nullptr;
};

TEST_F(SceneHelperTest, DirectChildLookupsSkipTheObjectItselfAndGrandchildren) {
    // The root has a tag of its own, so a search that included the starting object would return
    // "root" here.
    const HelperTag* first = Kelvo::Base::GetComponentInDirectChildren<HelperTag>(RootTag());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, "hidden") << "A only has a tagged grandchild; inactive children count";
    EXPECT_EQ(Tags(Kelvo::Base::GetComponentsInDirectChildren<HelperTag>(RootTag())),
              (std::vector<std::string>{"hidden", "b1", "c"}))
        << "one (the first) per child, in sibling order";

    // C has a tag but no children, so the single lookup gives null and the list is empty.
    const HelperTag& leaf = *Named("C").Get<HelperTag>();
    EXPECT_EQ(Kelvo::Base::GetComponentInDirectChildren<HelperTag>(leaf), nullptr);
    EXPECT_TRUE(Kelvo::Base::GetComponentsInDirectChildren<HelperTag>(leaf).empty());
}

TEST_F(SceneHelperTest, TryLookupsReportPresenceAndAlwaysSetTheirValue) {
    struct Case {
        const char* from;
        bool inParent;
        bool includeInactive;
        const char* expected;  // nullptr: not found
    };
    // Both directions begin at the starting object itself: Grandchild looking up finds its own
    // tag, while A has none and goes on to the root. Without inactive objects, UnderHidden passes
    // over Hidden's tag and reaches "root"; with them it stops at "hidden". Looking down from
    // Hidden finds nothing unless inactive objects count, even though the tag is on Hidden itself.
    const Case cases[] = {
        {"A", false, false, "grandchild"},
        {"A", true, false, "root"},
        {"A/Grandchild", true, false, "grandchild"},
        {"Hidden/UnderHidden", true, false, "root"},
        {"Hidden/UnderHidden", true, true, "hidden"},
        {"Hidden", false, false, nullptr},
        {"Hidden", false, true, "hidden"},
        {"Hidden/UnderHidden", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.inParent ? " up" : " down") +
                     (c.includeInactive ? " with inactive" : ""));
        // Each start in the table has a SortedSprite in the tree, so this dereference is valid.
        const SortedSprite& start = *Named(c.from).Get<SortedSprite>();
        HelperTag* value = &const_cast<HelperTag&>(RootTag());  // stale, must be overwritten
        const bool found =
            c.inParent ? Kelvo::Base::TryGetComponentInParent(start, value, c.includeInactive)
                       : Kelvo::Base::TryGetComponentInChildren(start, value, c.includeInactive);
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->tag, c.expected);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
    // The pointer starts out valid and non-null. The root has neither a SortedSprite nor a parent,
    // so the failed search has to reset it.
    SortedSprite* sprite = Named("A").Get<SortedSprite>();
    EXPECT_FALSE(Kelvo::Base::TryGetComponentInParent(RootTag(), sprite));
    EXPECT_EQ(sprite, nullptr) << "a stale value is cleared";
    engine::Rigidbody* body = nullptr;
    // These calls start from an object instead of a component. No Rigidbody exists in the tree, so
    // including inactive objects changes nothing.
    EXPECT_FALSE(Kelvo::Base::TryGetComponentInParent(Named("A"), body));
    EXPECT_FALSE(Kelvo::Base::TryGetComponentInChildren(*root, body, true));
}

TEST_F(SceneHelperTest, LayerAndComponentChecks) {
    // The tree gives the root's layer by name, "Water", and the helper compares it by number, 4.
    // Given a component, it uses the layer of the object that owns it.
    EXPECT_TRUE(Kelvo::Base::CompareLayer(*root, 4));
    EXPECT_TRUE(Kelvo::Base::CompareLayer(RootTag(), 4));
    EXPECT_FALSE(Kelvo::Base::CompareLayer(*Named("A/Grandchild").Get<HelperTag>(), 4));
    EXPECT_TRUE(Kelvo::Base::HasComponent<HelperTag>(*root));
    EXPECT_FALSE(Kelvo::Base::HasComponent<SortedSprite>(RootTag()));
    // C lists no transform in the JSON and still has one.
    EXPECT_TRUE(Kelvo::Base::HasComponent<engine::Transform>(Named("C")));
}

TEST_F(SceneHelperTest, AddOrGetComponentAddsOnce) {
    engine::SceneObject& c = Named("C");
    const std::size_t before = c.ComponentCount();
    // C starts without a SortedSprite: the first call adds one and the second must return that
    // same instance.
    SortedSprite& added = Kelvo::Base::AddOrGetComponent<SortedSprite>(c);
    SortedSprite& again = Kelvo::Base::AddOrGetComponent<SortedSprite>(c);
    EXPECT_EQ(&added, &again);
    EXPECT_EQ(c.ComponentCount(), before + 1);
    // The HelperTag came with the template, so nothing is added and the count stays at one above
    // the start.
    EXPECT_EQ(&Kelvo::Base::AddOrGetComponent<HelperTag>(c), c.Get<HelperTag>());
    EXPECT_EQ(c.ComponentCount(), before + 1);
}

TEST_F(SceneHelperTest, FindReturnsTheNamedChildsComponent) {
    const engine::Transform& t = root->GetTransform();
    ASSERT_NE(Kelvo::Base::Find<HelperTag>(t, "C"), nullptr);
    EXPECT_EQ(Kelvo::Base::Find<HelperTag>(t, "C")->tag, "c");
    // Null covers two cases: the child exists without the component, as here, or no child has that
    // name, as below.
    EXPECT_EQ(Kelvo::Base::Find<HelperTag>(t, "A"), nullptr) << "the child has no HelperTag";
    EXPECT_EQ(Kelvo::Base::Find<HelperTag>(t, "Missing"), nullptr);
}

TEST_F(SceneHelperTest, SetLayerRecursiveReachesInactiveDescendants) {
    Kelvo::Base::SetLayerRecursive(root->GetTransform(), 10);
    // Root and Grandchild start on different named layers, so finding 10 everywhere shows that the
    // call overwrote them, whatever they held.
    for (const char* path : {"A", "A/Grandchild", "Hidden", "Hidden/UnderHidden", "B", "C"}) {
        EXPECT_EQ(Named(path).Layer(), 10) << path;
    }
    EXPECT_EQ(root->Layer(), 10);
}

TEST_F(SceneHelperTest, SetSortingLayerRecursiveSkipsRenderersUnderInactiveObjects) {
    Kelvo::Base::SetSortingLayerRecursive<SortedSprite>(root->GetTransform(), "Front");
    EXPECT_EQ(Named("A").Get<SortedSprite>()->sortingLayerName, "Front");
    EXPECT_EQ(Named("A/Grandchild").Get<SortedSprite>()->sortingLayerName, "Front");
    EXPECT_EQ(Named("Hidden").Get<SortedSprite>()->sortingLayerName, "Default");
    // UnderHidden is not marked inactive itself; it is skipped because its parent is.
    EXPECT_EQ(Named("Hidden/UnderHidden").Get<SortedSprite>()->sortingLayerName, "Default");

    // The plain call takes the engine's renderers of every kind.
    data.Write("templates/Signs.json", R"({
      "name": "Signs", "components": [{"class": "MeshRenderer"}],
      "children": [{"name": "Sprite", "components": [{"class": "SpriteRenderer"}]},
                   {"name": "Off", "active": false,
                    "components": [{"class": "SpriteRenderer"}]}]
    })");
    // This tree has a MeshRenderer on its root and SpriteRenderers on its children, so one call
    // must change two kinds of renderer and still leave the inactive child alone.
    engine::SceneObject& signs = engine::Spawn(data.Assets().LoadTemplate("templates/Signs"));
    Kelvo::Base::SetSortingLayerRecursive(signs.GetTransform(), "Front");
    EXPECT_EQ(signs.Get<engine::MeshRenderer>()->sortingLayerName, "Front");
    // Children are indexed in JSON order: 0 is Sprite, 1 is Off.
    EXPECT_EQ(signs.Child(0).Get<engine::SpriteRenderer>()->sortingLayerName, "Front");
    EXPECT_EQ(signs.Child(1).Get<engine::SpriteRenderer>()->sortingLayerName, "Default");
}

TEST_F(SceneHelperTest, PoseSettersCopyWorldPoses) {
    // The mover sits two levels below a root that is away from the origin and about to be turned,
    // so its world and local poses differ.
    engine::Transform& mover = Named("A/Grandchild").GetTransform();
    engine::Transform& other = Named("C").GetTransform();
    root->GetTransform().SetRotation(engine::Quaternion::Euler(0, 30, 0));
    // This has to follow the root's rotation: C is a child of the root, and turning the root
    // afterwards would carry it away from (1, 2, 3).
    other.SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(0, 90, 0));

    Kelvo::Base::SetPositionAndRotation(mover, other);
    EXPECT_LT(engine::Vector3::Distance(mover.Position(), {1, 2, 3}), 1e-4f);
    // The dot product of two unit quaternions is near 1 when they describe nearly the same
    // rotation.
    EXPECT_GT(engine::Quaternion::Dot(mover.Rotation(), other.Rotation()), 0.99999f);

    Kelvo::Base::SetPositionAndRotation(
        mover, Kelvo::Base::PositionAndRotation({-4, 0, 2}, engine::Quaternion::Euler(10, 0, 0)));
    EXPECT_LT(engine::Vector3::Distance(mover.Position(), {-4, 0, 2}), 1e-4f);
    EXPECT_GT(engine::Quaternion::Dot(mover.Rotation(), engine::Quaternion::Euler(10, 0, 0)),
              0.99999f);

    // other's world values become the local ones, under a parent that is moved and turned.
    Kelvo::Base::SetLocalPositionAndRotation(mover, other);
    EXPECT_EQ(mover.LocalPosition(), other.Position());
    EXPECT_EQ(mover.LocalRotation(), other.Rotation());
    // The local position (1, 2, 3), under a root at x = 5 turned by 30 degrees, lies several units
    // from the same numbers in world space. A helper that set the world pose would bring this
    // distance to about 0.
    EXPECT_GT(engine::Vector3::Distance(mover.Position(), other.Position()), 1.0f);
}

TEST_F(SceneHelperTest, SetLocalScaleXKeepsTheOtherAxes) {
    engine::Transform& t = Named("B").GetTransform();
    // Three different values reveal an axis that was swapped or overwritten.
    t.SetLocalScale({2, 3, 4});
    Kelvo::Base::SetLocalScaleX(t, 0.25f);
    EXPECT_EQ(t.LocalScale(), engine::Vector3(0.25f, 3, 4));
}

}  // namespace
