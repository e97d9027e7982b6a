/*
 * Checks that a shake asked for by name becomes an impulse felt at the main camera along the
 * camera's own down direction, and that a list of shake settings loads from data with its
 * defaults. The fixture spawns a small scene whose manager gathers the impulse sources by object
 * name as it wakes. The cases then call Shake and read the outcome from the impulse system, as a
 * live count or as the signal at the camera. The last test needs no scene and only loads an asset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camerarig/ImpulseSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/camera/CameraShakeCollection.h"
#include "framework/camera/SimpleImpulseShakeManager.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

using engine::Vector3;

// A rolled main camera, so that its down direction is not the world's; the manager holds a
// shake on a child and an inactive one further down.
const char* kShakes = R"({
  "name": "Scene",
  "children": [
    {"name": "Main Camera", "transform": {"position": [0, 5, -10], "rotation": [0, 0, 90]},
     "components": [{"class": "Camera"}]},
    {"name": "Shakes", "components": [{"class": "SimpleImpulseShakeManager"}], "children": [
      {"name": "Hit", "components": [
        {"class": "ImpulseSource", "strength": 2, "duration": 0.5}]},
      {"name": "Group", "active": false, "children": [
        {"name": "Boom", "components": [
          {"class": "ImpulseSource", "strength": 1, "duration": 1}]}]}]}
  ]
})";

class ShakeTest : public ::testing::Test {
protected:
    // The order matters: the template is written before it is loaded, and the manager instance is
    // asked for only after the spawn that creates it.
    void SetUp() override {
        data_.Write("templates/Shakes.json", kShakes);
        scene_ = &engine::Spawn(data_.Assets().LoadTemplate("templates/Shakes"));
        manager_ = SimpleImpulseShakeManager::Instance();
        ASSERT_NE(manager_, nullptr);
        impulses_ = &data_.GetEngine().Service<engine::ImpulseSystem>();
        // The name must match the one in kShakes, because the result of Find is dereferenced at
        // once.
        camera_ = &scene_->GetTransform().Find("Main Camera")->Owner().GetTransform();
    }
    // Samples the summed signal where the camera stands, so a test can compare both its direction
    // and its strength.
    Vector3 Felt() { return impulses_->SignalAt(camera_->Position()); }

    engine::fixtures::DataFixture data_;
    engine::SceneObject* scene_ = nullptr;
    SimpleImpulseShakeManager* manager_ = nullptr;
    engine::ImpulseSystem* impulses_ = nullptr;
    engine::Transform* camera_ = nullptr;
};

TEST_F(ShakeTest, WakingGathersEverySourceByNameInactiveOnesIncluded) {
    // Boom lies below the inactive Group, so a search of active objects alone would find one
    // source. Group itself has no source and gives no key.
    ASSERT_EQ(manager_->shakes.size(), 2u);
    EXPECT_TRUE(manager_->shakes.contains("Hit"));
    EXPECT_TRUE(manager_->shakes.contains("Boom"));
    EXPECT_EQ(manager_->camera.Get(), engine::Camera::Main());
}

TEST_F(ShakeTest, ShakeFiresTheNamedSourceAtTheCameraAlongItsDown) {
    manager_->Shake("Hit");
    ASSERT_EQ(impulses_->LiveCount(), 1u);
    // The roll of 90 degrees puts the camera's down at a right angle to the world's. Two such unit
    // vectors are about 1.41 apart, which is why a distance above 1 proves the roll took effect.
    const Vector3 down = -camera_->Up();
    ASSERT_GT(Vector3::Distance(down, Vector3::Down()), 1) << "the roll must show";
    EXPECT_LT(Vector3::Distance(Felt(), down * 2), 1e-4f) << "strength 2, at its start";

    manager_->Shake("Hit");
    // No frame has been stepped since the first shake, so both are still at full strength and give
    // 2 + 2 = 4.
    EXPECT_EQ(impulses_->LiveCount(), 2u);
    EXPECT_LT(Vector3::Distance(Felt(), down * 4), 1e-4f) << "two shakes add up";

    data_.GetEngine().StepFrames(40);
    EXPECT_EQ(impulses_->LiveCount(), 0u) << "over after the source's half second";
}

TEST_F(ShakeTest, ScenesCanBindAShakeByName) {
    // Goes the way a data binding would: the method is found by its text name, the target
    // component is looked up from the object, and the key travels as a generic argument.
    const auto* shake =
        engine::TypeRegistry::Instance().FindMethod("SimpleImpulseShakeManager.Shake");
    ASSERT_NE(shake, nullptr);
    engine::Object* target = shake->findTarget(manager_->Owner());
    ASSERT_EQ(target, manager_);
    shake->call(*target, engine::BindingArgument(std::string("Hit")));
    EXPECT_EQ(impulses_->LiveCount(), 1u);
}

TEST_F(ShakeTest, AnInactiveSourceStillShakes) {
    manager_->Shake("Boom");
    EXPECT_EQ(impulses_->LiveCount(), 1u);
}

TEST_F(ShakeTest, KeysMatchExactlyAndUnknownOnesAreSilent) {
    engine::LogCapture log;
    // The first three differ from Hit only in case or a trailing space, and Group names an object
    // that has no source.
    for (const char* key : {"hit", "HIT", "Hit ", "", "Group"})
        manager_->Shake(key);
    EXPECT_EQ(impulses_->LiveCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CameraShakeCollectionTest, DataListsShakesInOrderWithTheirDefaults) {
    engine::fixtures::DataFixture data;
    data.Write("shakes/Camera.json", R"({"class": "CameraShakeCollection", "shakes": [
        {"key": "Small", "fullDuration": 0.25, "fullStrength": [0.5, 0.5, 0], "vibrato": 20,
         "randomness": 10, "fadeOut": false},
        {"key": "Default"}]})");
    // The path is given without its extension, unlike the one used for writing.
    auto* collection = data.Assets().Load<CameraShakeCollection>("shakes/Camera");
    ASSERT_NE(collection, nullptr);
    std::vector<std::string> keys;
    for (const ShakeConfig& shake : *collection)
        keys.push_back(shake.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Small", "Default"}));

    const ShakeConfig& small = collection->shakes[0];
    EXPECT_FLOAT_EQ(small.fullDuration, 0.25f);
    EXPECT_EQ(small.fullStrength, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(small.vibrato, 20);
    EXPECT_FALSE(small.fadeOut);

    // This entry gives nothing but its key, so the values below are the defaults of ShakeConfig.
    const ShakeConfig& plain = collection->shakes[1];
    EXPECT_FLOAT_EQ(plain.fullDuration, 1);
    EXPECT_EQ(plain.fullStrength, Vector3(1, 1, 1));
    EXPECT_EQ(plain.vibrato, 90);
    EXPECT_FLOAT_EQ(plain.randomness, 90);
    EXPECT_TRUE(plain.fadeOut);
}

}  // namespace
}  // namespace Kelvo::Base
