/*
 * Checks when a component copies a shared pose value onto its transform: after each frame, on
 * physics steps, or when the value announces a change. One template holds a child for each mode
 * and one without a value; a case steps the engine or writes the value and then compares world
 * poses. The two stepped modes read the value when their turn comes, while the event mode moves
 * only inside SetValue().
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/camera/IngameFollowUpdater.h"
#include "framework/camera/PositionAndRotationUpdaterBase.h"
#include "framework/core/ValueAssets.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// One updater per mode on the pose an army would publish, and one without a value.
const std::map<std::string, std::string> kFiles = {{"values/FollowPoint.json",
                                                    R"({"class": "PositionAndRotationValue",
         "value": {"position": [1, 2, 3], "rotation": [0, 90, 0]}})"},
                                                   {"templates/Updaters.json", R"({
      "name": "Updaters",
      "children": [
        {"name": "AfterFrame", "components": [{"class": "PositionAndRotationUpdaterBase",
          "update": "AfterFrame", "positionAndRotation": "values/FollowPoint"}]},
        {"name": "Physics", "components": [{"class": "PositionAndRotationUpdaterBase",
          "update": "PhysicsStep", "positionAndRotation": "values/FollowPoint"}]},
        {"name": "OnEvent", "components": [{"class": "IngameFollowUpdater",
          "update": "EventUpdate", "positionAndRotation": "values/FollowPoint"}]},
        {"name": "Unset", "components": [{"class": "IngameFollowUpdater",
          "update": "EventUpdate", "positionAndRotation": null}]}
      ]})"}};

// The same pose as in the value's file above; the two have to change together.
const PositionAndRotation kStored{{1, 2, 3}, Quaternion::Euler(0, 90, 0)};
// Differs from the stored pose and from the origin in both position and rotation, so neither can
// pass for it.
const PositionAndRotation kMoved{{-4, 0, 7}, Quaternion::Euler(10, 0, 0)};

class PoseUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.WriteAll(kFiles);
        // The files must be written before this load. The template names the same path, so its
        // updaters share this very object and a write through the pointer reaches them.
        value_ = data_.Assets().Load<PositionAndRotationValue>("values/FollowPoint");
        ASSERT_NE(value_, nullptr);
        root_ = &engine::Spawn(data_.Assets().LoadTemplate("templates/Updaters"));
    }

    SceneObject& Part(const char* name) { return root_->GetTransform().Find(name)->Owner(); }
    PositionAndRotation Pose(const char* name) {
        return PositionAndRotation(Part(name).GetTransform(), Space::World);
    }
    // Rotations are compared by the angle between them, in degrees, since a quaternion and its
    // negative are the same rotation.
    static void ExpectPose(const PositionAndRotation& actual, const PositionAndRotation& wanted) {
        EXPECT_LT(Vector3::Distance(actual.position, wanted.position), 1e-5f);
        EXPECT_LT(Quaternion::Angle(actual.rotation, wanted.rotation), 1e-2f);
    }

    engine::fixtures::DataFixture data_;
    PositionAndRotationValue* value_ = nullptr;
    SceneObject* root_ = nullptr;
};

TEST_F(PoseUpdaterTest, DataSetsTheModesAndTheValue) {
    auto* physics = Part("Physics").Get<PositionAndRotationUpdaterBase>();
    EXPECT_EQ(physics->update, PositionAndRotationUpdaterBase::UpdateType::PhysicsStep);
    EXPECT_EQ(physics->positionAndRotation.Get(), value_);
    EXPECT_NE(Part("OnEvent").Get<Kelvo::Rankbrawl::IngameFollowUpdater>(), nullptr);
}

TEST_F(PoseUpdaterTest, AfterFrameAppliesThePoseEveryFrameChangedOrNot) {
    data_.GetEngine().Step();
    ExpectPose(Pose("AfterFrame"), kStored);
    // Moves the object while the value stays as it is. A component that applied the pose only on a
    // change would leave it at 9, 9, 9.
    Part("AfterFrame").GetTransform().SetPosition({9, 9, 9});
    data_.GetEngine().Step();
    ExpectPose(Pose("AfterFrame"), kStored);
}

TEST_F(PoseUpdaterTest, PhysicsStepAppliesThePoseOnlyOnPhysicsSteps) {
    engine::Engine& engine = data_.GetEngine();
    // One frame of 0.01 s is too short for a physics step, and the second brings the sum to 0.02
    // and runs one. The assertions pin this down before the pose is judged.
    engine.Step(0.01f);
    ASSERT_EQ(engine.PhysicsStepsLastFrame(), 0u);
    ExpectPose(Pose("Physics"), PositionAndRotation({0, 0, 0}, Quaternion::Identity()));
    engine.Step(0.01f);
    ASSERT_EQ(engine.PhysicsStepsLastFrame(), 1u);
    ExpectPose(Pose("Physics"), kStored);
}

TEST_F(PoseUpdaterTest, EventUpdateFollowsWritesButNotSilentOnesOrFrames) {
    // Frames alone do nothing in this mode; even the pose stored in the file is not applied at the
    // start.
    data_.GetEngine().StepFrames(3);
    ExpectPose(Pose("OnEvent"), PositionAndRotation({0, 0, 0}, Quaternion::Identity()));

    // The value changes but nobody is told, so the object stays at the origin.
    value_->SetSilently(kMoved);
    ExpectPose(Pose("OnEvent"), PositionAndRotation({0, 0, 0}, Quaternion::Identity()));

    value_->SetValue(kMoved);
    // No frame runs between the write and this check: the pose is applied during SetValue()
    // itself.
    ExpectPose(Pose("OnEvent"), kMoved);
    ExpectPose(Pose("Unset"), PositionAndRotation({0, 0, 0}, Quaternion::Identity()));
}

TEST_F(PoseUpdaterTest, ADestroyedEventUpdaterLeavesTheValue) {
    // Only the event mode listens. The stepped updaters share the value without subscribing, and
    // the last one has no value to listen to.
    ASSERT_EQ(value_->ListenerCount(), 1u);
    data_.GetEngine().DestroyImmediate(Part("OnEvent"));
    EXPECT_EQ(value_->ListenerCount(), 0u);
    // A listener left behind would be called here on a destroyed component.
    value_->SetValue(kMoved);
}

TEST_F(PoseUpdaterTest, ChangingTheModeAtRunTimeDoesNotMoveTheSubscription) {
    auto* onEvent = Part("OnEvent").Get<PositionAndRotationUpdaterBase>();
    // The subscription was made under the old mode, so the next write still moves the object.
    onEvent->update = PositionAndRotationUpdaterBase::UpdateType::AfterFrame;
    value_->SetValue(kMoved);
    ExpectPose(Pose("OnEvent"), kMoved);
    // Removal must not ask for the current mode: it now says AfterFrame, and the listener would
    // stay on the value.
    data_.GetEngine().DestroyImmediate(Part("OnEvent"));
    EXPECT_EQ(value_->ListenerCount(), 0u) << "removed although the mode changed";
}

}  // namespace
}  // namespace Kelvo::Base
