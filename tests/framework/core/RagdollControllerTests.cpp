/*
 * Checks a controller that switches a jointless test doll between animated, where its bodies are
 * kinematic and detect no collisions, and ragdoll, where physics moves them. The doll is spawned
 * from JSON whose children cover the cases that decide which colliders become parts. Later tests
 * flip the switch directly or through an event bound in the data, then step the engine and compare
 * heights and speeds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/events/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/core/RagdollController.h"
#include "tests/engine/data/DataFixture.h"

namespace {

/// Raises onKilled when told to; data binds the ragdoll switch to it.
class KillSignal : public engine::Component {
public:
    engine::Event<> onKilled;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        // Exposes the event to the template, where its listener is given as text naming a
        // component and a method.
        v.Field("onKilled", onKilled);
    }
};

RB_REGISTER_COMPONENT(KillSignal, "KillSignal");

// Hips (root body, capsule), an arm with its own body, a prop collider without a body of its
// own, a stowed limb on an inactive object, and a leg body with two colliders. Everything
// starts kinematic, floating above nothing.
const char* kDoll = R"({
  "name": "Doll", "transform": {"position": [0, 10, 0]},
  "components": [
    {"class": "RagdollController"},
    {"class": "Rigidbody", "isKinematic": true, "detectCollisions": false},
    {"class": "CapsuleCollider", "radius": 0.2, "height": 1},
    {"class": "KillSignal",
     "onKilled": [{"target": ".", "method": "RagdollController.SetAsRagdoll"}]}],
  "children": [
    {"name": "Arm", "transform": {"position": [1, 0, 0]},
     "components": [{"class": "Rigidbody", "isKinematic": true, "detectCollisions": false},
                    {"class": "BoxCollider", "size": [0.8, 0.2, 0.2]}]},
    {"name": "Prop", "transform": {"position": [-1, 0, 0]},
     "components": [{"class": "SphereCollider", "radius": 0.1}]},
    {"name": "Stowed", "active": false,
     "components": [{"class": "Rigidbody"}, {"class": "SphereCollider", "radius": 0.1}]},
    {"name": "Leg", "transform": {"position": [0, -1, 0]},
     "components": [{"class": "Rigidbody", "isKinematic": true, "detectCollisions": false},
                    {"class": "SphereCollider", "radius": 0.15},
                    {"class": "BoxCollider", "size": [0.2, 0.8, 0.2]}]}
  ]
})";

class RagdollControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Write("templates/Doll.json", kDoll);
        // Kept beside the spawned copy so that a test can confirm that spawning left the
        // template's own controller untouched.
        prototype = &data.Assets().LoadTemplate("templates/Doll");
        doll = &engine::Spawn(*prototype);
        ragdoll = doll->Get<RagdollController>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(ragdoll, nullptr);
    }
    // The result of Find is used at once, so the name must be that of an existing child.
    engine::SceneObject& Part(const char* name) const {
        return doll->GetTransform().Find(name)->Owner();
    }
    // Holds the three bodies the controller drives; the one on Stowed is left out because that
    // object is inactive.
    std::vector<engine::Rigidbody*> Bodies() const {
        return {doll->Get<engine::Rigidbody>(), Part("Arm").Get<engine::Rigidbody>(),
                Part("Leg").Get<engine::Rigidbody>()};
    }

    engine::fixtures::DataFixture data;
    engine::SceneObject* prototype = nullptr;
    engine::SceneObject* doll = nullptr;
    RagdollController* ragdoll = nullptr;
};

TEST_F(RagdollControllerTest, PartsAreTheCollidersWithABodyOnTheirOwnActiveObject) {
    struct Expected {
        engine::Rigidbody* body;
        engine::Collider* collider;
    };
    const std::vector<engine::Collider*> legColliders = Part("Leg").GetAll<engine::Collider>();
    // The root comes first and the children follow in template order. A body with two colliders
    // gives two parts, so the leg appears twice and three bodies make four entries.
    const Expected expected[] = {
        {doll->Get<engine::Rigidbody>(), doll->Get<engine::CapsuleCollider>()},
        {Part("Arm").Get<engine::Rigidbody>(), Part("Arm").Get<engine::BoxCollider>()},
        {Part("Leg").Get<engine::Rigidbody>(), legColliders.at(0)},
        {Part("Leg").Get<engine::Rigidbody>(), legColliders.at(1)},
    };
    // Must be fatal, because the loop below indexes parts by the expected count.
    ASSERT_EQ(ragdoll->parts.size(), std::size(expected))
        << "the prop (no body of its own) and the stowed limb (inactive) are left out";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ragdoll->parts[i].body.Get(), expected[i].body) << i;
        EXPECT_EQ(ragdoll->parts[i].collider.Get(), expected[i].collider) << i;
    }
    EXPECT_FALSE(ragdoll->IsRagdoll());
    // The parts are gathered when an object is created, so a template that is only loaded has
    // none.
    EXPECT_TRUE(prototype->Get<RagdollController>()->parts.empty())
        << "the template itself is never created";
}

TEST_F(RagdollControllerTest, SwitchesEveryBodyBetweenAnimatedAndRagdoll) {
    ragdoll->SetAsRagdoll();
    EXPECT_TRUE(ragdoll->IsRagdoll());
    for (const engine::Rigidbody* body : Bodies()) {
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->detectCollisions);
    }
    EXPECT_TRUE(Part("Stowed").Get<engine::Rigidbody>()->detectCollisions)
        << "untouched: not a part";

    ragdoll->SetAsAnimated();
    EXPECT_FALSE(ragdoll->IsRagdoll());
    for (const engine::Rigidbody* body : Bodies()) {
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(body->detectCollisions);
    }
}

TEST_F(RagdollControllerTest, OnlyARagdollFallsAndTakesForces) {
    const float armStart = Part("Arm").GetTransform().Position().y;
    // Applied while still kinematic, so it must have no effect now and must not be saved up
    // either: the arm has to fall after the switch, not shoot upwards.
    ragdoll->AddForce({0, 50, 0}, engine::ForceMode::VelocityChange);
    data.GetEngine().StepFrames(30);
    EXPECT_FLOAT_EQ(Part("Arm").GetTransform().Position().y, armStart) << "kinematic: held";

    ragdoll->SetAsRagdoll();
    data.GetEngine().StepFrames(30);
    // Thirty frames are half a second at six frames per 0.1 s; free fall at 9.81 would cover about
    // 1.2 units, well past the 0.5 asked for.
    EXPECT_LT(Part("Arm").GetTransform().Position().y, armStart - 0.5f) << "falls";

    // VelocityChange ignores mass, so each body gains the same 20 upwards. With about 5 lost to
    // the fall before it and 0.5 in the next three frames, some 14.5 would remain, which clears
    // the limit of 10.
    ragdoll->AddForce({0, 20, 0}, engine::ForceMode::VelocityChange);
    data.GetEngine().StepFrames(3);
    for (const engine::Rigidbody* body : Bodies())
        EXPECT_GT(body->Velocity().y, 10.0f);

    ragdoll->SetAsAnimated();
    // Read after the switch, since the arm must stay where the fall left it and not return to its
    // starting height.
    const float held = Part("Arm").GetTransform().Position().y;
    data.GetEngine().StepFrames(30);
    EXPECT_FLOAT_EQ(Part("Arm").GetTransform().Position().y, held);
}

TEST_F(RagdollControllerTest, DataBoundEventsSwitchIt) {
    // Nothing in code connects the event to the controller; the link comes from the doll's JSON
    // alone.
    doll->Get<KillSignal>()->onKilled.Invoke();
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_FALSE(doll->Get<engine::Rigidbody>()->isKinematic);
}

}  // namespace
