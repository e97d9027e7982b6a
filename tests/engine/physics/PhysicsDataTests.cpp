/*
 * Brings physics objects from JSON templates into a running world and checks that bad fields are
 * refused. The first test loads a soldier and a ground, spawns both, and follows the soldier from
 * its fields through the world's counts to its landing and a ray hit. The second gives the loader
 * one bad component at a time and expects a DataError with the place and the rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/DataError.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

// A fallen soldier: a dynamic body with a capsule hull, a touch sphere on a child on its own
// layer, and a ground to land on.
const char* kSoldier = R"({
  "name": "Soldier", "layer": 10, "transform": {"position": [0, 3, 0]},
  "components": [
    {"class": "Rigidbody", "mass": 70, "isKinematic": false, "useGravity": true, "drag": 0.1,
     "angularDrag": 0.5, "detectCollisions": true},
    {"class": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 2,
     "direction": 1}],
  "children": [{"name": "Touch", "layer": 20, "transform": {"position": [0, 1, 0]},
                "components": [{"class": "SphereCollider", "radius": 0.8, "isTrigger": true}]}]
})";

// The centre lies half the height below the object, so the top face is at y 0 when the object is
// at the origin.
const char* kGround = R"({
  "name": "Ground",
  "components": [{"class": "BoxCollider", "center": [0, -0.5, 0], "size": [40, 1, 40]}]
})";

TEST(PhysicsDataTest, TemplateBodyFallsAndLandsOnATemplateGround) {
    DataFixture data;
    data.WriteAll({{"templates/Soldier.json", kSoldier}, {"templates/Ground.json", kGround}});
    SceneObject& prototype = data.Assets().LoadTemplate("templates/Soldier");
    const Rigidbody& read = *prototype.Get<Rigidbody>();
    EXPECT_FLOAT_EQ(read.mass, 70);
    EXPECT_FLOAT_EQ(read.drag, 0.1f);
    EXPECT_EQ(prototype.Get<CapsuleCollider>()->direction, 1);
    EXPECT_TRUE(prototype.Child(0).Get<SphereCollider>()->isTrigger);

    Spawn(data.Assets().LoadTemplate("templates/Ground"));
    SceneObject& soldier = Spawn(prototype);
    Rigidbody& body = *soldier.Get<Rigidbody>();
    PhysicsWorld& world = data.GetEngine().Service<PhysicsWorld>();
    EXPECT_EQ(world.BodyCount(), 1u) << "the prototype itself never joins the world";
    // The ground's box, the soldier's capsule and the touch sphere on its child. Colliders of a
    // prototype in the world would raise the count.
    EXPECT_EQ(world.ColliderCount(), 3u);
    // The child has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(soldier.Child(0).Get<SphereCollider>()->AttachedRigidbody(), &body);

    // 180 frames are 3 s. The fall from y 3 takes about 0.8 s, and the rest is time to settle.
    data.GetEngine().StepFrames(180);
    EXPECT_NEAR(soldier.GetTransform().Position().y, 0, 0.05f)
        << "the capsule's foot (centre 1 up, half height 1) rests on the ground";
    EXPECT_LT(body.Velocity().Magnitude(), 0.05f);

    RaycastHit hit;
    // The mask 1 << 20 leaves only the child's layer, so the capsule and the ground are passed
    // over, while the trigger is still hit. After the landing the sphere's centre is at y 1, on
    // the ray's line, so the ray meets it after 5 - 0.8 = 4.2.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10, 1 << 20));
    EXPECT_EQ(hit.collider, soldier.Child(0).Get<SphereCollider>());
    EXPECT_NEAR(hit.distance, 4.2f, 0.05f);
}

TEST(PhysicsDataTest, OutOfRangeFieldsAreRefusedWithTheirPlace) {
    struct Case {
        // A whole component record. It is the only entry of its list, hence the index 0 in each
        // pointer.
        const char* component;
        const char* pointer;
        const char* problem;
    };
    // The limits differ at zero: a mass of 0 is refused, while a drag or a radius of 0 is allowed.
    // The last case has a wrong type instead of a wrong range and is reported in the same way.
    const Case cases[] = {
        {R"({"class": "Rigidbody", "mass": 0})", "/components/0/mass", "a mass above 0"},
        {R"({"class": "Rigidbody", "drag": -1})", "/components/0/drag", "a drag of 0 or more"},
        {R"({"class": "SphereCollider", "radius": -0.5})", "/components/0/radius",
         "a radius of 0 or more"},
        {R"({"class": "CapsuleCollider", "direction": 3})", "/components/0/direction",
         "an axis: 0 (x), 1 (y) or 2 (z)"},
        {R"({"class": "CapsuleCollider", "height": "tall"})", "/components/0/height", "a number"},
    };
    for (const Case& c : cases) {
        // The cases write to the same path, so each has a fixture of its own and cannot be given a
        // template loaded for an earlier one.
        DataFixture data;
        data.Write("templates/Bad.json",
                   std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        try {
            data.Assets().LoadTemplate("templates/Bad");
            ADD_FAILURE() << c.component << " was taken";
        } catch (const DataError& error) {
            // The place must match exactly, while the message need only contain the rule, so its
            // other wording is free to change.
            EXPECT_EQ(error.Pointer(), c.pointer) << c.component;
            EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine::fixtures
