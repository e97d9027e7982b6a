/*
 * Checks a registry that keeps a list of the members below it in the order they registered.
 * Spawning the army creates one registry and three children, and each child finds the registry
 * through its parents and adds itself. The tests then register, unregister, destroy and clear, and
 * compare the names left in the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "framework/core/ObjectManager.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base::Runtime::Components {
namespace {

// Declared ahead because the registry takes it as a template argument, while its own body needs
// the registry to be defined.
class TestMember;

class TestRegistry : public ObjectManager<TestMember> {};

/// Registers with the registry above it while it lives, as a soldier does with its level.
class TestMember : public engine::Component {
public:
    void OnCreate() override {
        registry_ = GetInParent<TestRegistry>();
        // Without a registry above it the member stays unregistered, and OnDestroy then has
        // nothing to undo.
        if (registry_) registry_->Register(this);
    }
    void OnDestroy() override {
        if (registry_) registry_->Unregister(this);
    }

private:
    // Kept from creation, so the member leaves the same registry it joined without searching the
    // parents again.
    TestRegistry* registry_ = nullptr;
};

RB_REGISTER_COMPONENT(TestRegistry, "TestRegistry");
RB_REGISTER_COMPONENT(TestMember, "TestMember");

class ObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Write("templates/Army.json", R"({"name": "Army",
            "components": [{"class": "TestRegistry"}],
            "children": [{"name": "A", "components": [{"class": "TestMember"}]},
                         {"name": "B", "components": [{"class": "TestMember"}]},
                         {"name": "C", "components": [{"class": "TestMember"}]}]})");
        registry =
            &engine::Spawn(*data.Assets().LoadTemplate("templates/Army").Get<TestRegistry>());
        // Follows the child order of the template, so indexes 0, 1 and 2 are A, B and C.
        for (std::size_t i = 0; i < 3; ++i) {
            members.push_back(registry->Owner().Child(i).Get<TestMember>());
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TestMember* member : registry->GetItems())
            names.push_back(member->Owner().Name());
        return names;
    }

    engine::fixtures::DataFixture data;
    TestRegistry* registry = nullptr;
    std::vector<TestMember*> members;
};

TEST_F(ObjectManagerTest, MembersRegisterInOrderOnce) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    // A second registration and a null are both ignored, without moving A or adding an entry.
    registry->Register(members[0]);
    registry->Register(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ObjectManagerTest, UnregisterClosesTheGapAndAReturnerGoesLast) {
    // Taken before the changes, so the checks at the end show that the same vector was edited in
    // place.
    const std::vector<TestMember*>& view = registry->GetItems();
    registry->Unregister(members[1]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    registry->Register(members[1]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(&view, &registry->GetItems()) << "a live view, not a copy";
    EXPECT_EQ(view.size(), 3u);
}

TEST_F(ObjectManagerTest, UnregisteringAStrangerOrTwiceChangesNothing) {
    TestMember& stranger = engine::SceneObject::Create("Stranger").Add<TestMember>();
    registry->Unregister(&stranger);
    registry->Unregister(members[2]);
    registry->Unregister(members[2]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ObjectManagerTest, DestroyedMembersLeaveAndClearEmptiesIt) {
    engine::Destroy(members[0]->Owner());
    // The list is read after a step, once the destroyed object's OnDestroy has unregistered it.
    data.GetEngine().Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
    // B and C still exist at this point; only the list is emptied.
    registry->Clear();
    EXPECT_TRUE(registry->GetItems().empty());
}

}  // namespace
}  // namespace Kelvo::Base::Runtime::Components
