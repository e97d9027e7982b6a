/*
 * Checks how CameraSystem switches between virtual cameras and how CameraBrain shows the result. A
 * transition activates the chosen camera's object and deactivates the others in the system's list;
 * the brain then moves the rendering camera there. After a blend the brain reacts in the next
 * engine step, whereas a cut updates it inside the call, so cut tests can check the view without
 * stepping. The fixture spawns the rig but runs no frame, so tests that need a live camera first
 * call Step.
 */
#include <gtest/gtest.h>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/camera/CameraSystem.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

using engine::CameraBrain;
using engine::SceneObject;
using engine::Vector3;
using engine::VirtualCamera;
using Kelvo::Events::CameraTransitionEvent;
using Transition = CameraTransitionEvent::Transition;

// The rendering camera blends linearly over one second; the camera system holds the shots,
// two of them sharing a name, and one camera of lower priority lives outside it.
const char* kRig = R"({
  "name": "Rig",
  "children": [
    {"name": "Main Camera", "components": [
      {"class": "Camera"},
      {"class": "CameraBrain", "defaultBlend": {"style": "Linear", "time": 1}}]},
    {"name": "Cameras", "components": [{"class": "CameraSystem"}], "children": [
      {"name": "StartCam", "transform": {"position": [0, 10, -10]},
       "components": [{"class": "VirtualCamera", "damping": 0}]},
      {"name": "IngameFollowCam", "transform": {"position": [20, 10, 0]},
       "components": [{"class": "VirtualCamera", "damping": 0}]},
      {"name": "Plain"},
      {"name": "StartCam", "transform": {"position": [-30, 0, 0]},
       "components": [{"class": "VirtualCamera", "damping": 0}]}]},
    {"name": "Outside", "transform": {"position": [0, 50, 0]},
     "components": [{"class": "VirtualCamera", "priority": 5, "damping": 0}]}
  ]
})";

class CameraSystemTest : public ::testing::Test {
protected:
    // The work sits here rather than in a constructor because GoogleTest's ASSERT macros cannot be
    // used in one. If a component is missing, the test body does not run and the pointers are not
    // dereferenced.
    void SetUp() override {
        data_.Write("templates/Rig.json", kRig);
        rig_ = &engine::Spawn(data_.Assets().LoadTemplate("templates/Rig"));
        system_ = Part("Cameras").Get<CameraSystem>();
        brain_ = Part("Main Camera").Get<CameraBrain>();
        ASSERT_NE(system_, nullptr);
        ASSERT_NE(brain_, nullptr);
    }

    SceneObject& Part(const char* path) { return rig_->GetTransform().Find(path)->Owner(); }
    // Reaches a camera by position, as two children share the name StartCam. The index counts
    // children without a camera too: 3 is the second StartCam, and 2 is Plain, which has no camera
    // to return.
    VirtualCamera& Child(std::size_t index) {
        return *Part("Cameras").Child(index).Get<VirtualCamera>();
    }
    // The brain moves the rendering camera's object, so its position is what the player would see.
    Vector3 View() { return Part("Main Camera").GetTransform().Position(); }
    void Step(int frames = 1) { data_.GetEngine().StepFrames(frames); }

    engine::fixtures::DataFixture data_;
    SceneObject* rig_ = nullptr;
    CameraSystem* system_ = nullptr;
    CameraBrain* brain_ = nullptr;
};

TEST_F(CameraSystemTest, WakesOnItsFirstChildCameraByACut) {
    // The list is already filled by spawning, before any frame has run.
    ASSERT_EQ(system_->cameras.size(), 3u) << "the child without a camera is left out";
    EXPECT_EQ(system_->cameras[0].Get(), &Child(0));
    // List and child indices part ways after Plain: entry 2 is child 3.
    EXPECT_EQ(system_->cameras[2].Get(), &Child(3));
    Step();
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(0));
    EXPECT_FALSE(brain_->IsBlending());
    EXPECT_EQ(View(), Vector3(0, 10, -10));
    EXPECT_FALSE(Part("Cameras/IngameFollowCam").ActiveSelf());
    EXPECT_EQ(system_->GetCurrentCameraName(), "StartCam");
}

TEST_F(CameraSystemTest, BlendGoesThroughTheBrainOverItsDefaultBlend) {
    Step();
    system_->StartTransition(CameraTransitionEvent("IngameFollowCam", Transition::Blend));
    // The active flags switch inside the call; the brain starts its blend in the steps that
    // follow.
    EXPECT_FALSE(Part("Cameras/StartCam").ActiveSelf());
    EXPECT_TRUE(Part("Cameras/IngameFollowCam").ActiveSelf());
    Step(30);
    EXPECT_TRUE(brain_->IsBlending());
    // The name is that of the target as soon as the blend is under way, not of the camera being
    // left.
    EXPECT_EQ(system_->GetCurrentCameraName(), "IngameFollowCam");
    // At 60 frames a second, 30 frames are half the one-second blend, so x is about halfway from 0
    // to 20. One frame moves it by 0.33, which the tolerance of 0.5 allows for.
    EXPECT_NEAR(View().x, 10, 0.5f) << "half way after half the blend time";
    // Together that makes 61 frames, one more than the blend lasts, so it has surely ended.
    Step(31);
    EXPECT_FALSE(brain_->IsBlending());
    EXPECT_EQ(View(), Vector3(20, 10, 0));
}

TEST_F(CameraSystemTest, CutJumpsAtOnceWithoutBlendOrDamping) {
    Step();
    system_->StartTransition(CameraTransitionEvent("IngameFollowCam", Transition::Cut));
    // No step has run since the call, so these checks prove that the cut itself updated the brain.
    EXPECT_FALSE(brain_->IsBlending()) << "the brain was updated and its blend cleared";
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(1));
    EXPECT_EQ(View(), Vector3(20, 10, 0));
    // With its previous state invalid the camera starts afresh at its new position instead of
    // easing in from an old one.
    EXPECT_FALSE(Child(1).IsPreviousStateValid());
    // A further frame must neither start a late blend nor move the view.
    Step();
    EXPECT_EQ(View(), Vector3(20, 10, 0));
}

TEST_F(CameraSystemTest, BlendThenCutInOneFrameEndsOnTheSecondCameraWithNoBlend) {
    Step();
    // The brain has not run between the two calls, so the blend is requested but not yet begun
    // when the cut replaces it.
    system_->BlendTo("IngameFollowCam");
    system_->CutTo(&Child(0));
    Step();
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(0));
    EXPECT_FALSE(brain_->IsBlending());
    EXPECT_EQ(View(), Vector3(0, 10, -10));
}

TEST_F(CameraSystemTest, CutToTheLiveCameraRestartsItWithoutABlend) {
    Step();
    system_->CutTo("StartCam");
    Step();
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(0));
    EXPECT_FALSE(brain_->IsBlending());
}

// Names are matched with their case, so startcam does not find StartCam. Both kinds of transition
// must refuse before they touch any active flag.
TEST_F(CameraSystemTest, AnUnknownNameLogsOnceAndChangesNothing) {
    Step();
    for (Transition transition : {Transition::Blend, Transition::Cut}) {
        // Created anew for each transition, so the count of one covers that call alone.
        engine::LogCapture log;
        system_->StartTransition(CameraTransitionEvent("startcam", transition));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text, "No camera with the name startcam");
        EXPECT_TRUE(Part("Cameras/StartCam").ActiveSelf());
        EXPECT_FALSE(Part("Cameras/IngameFollowCam").ActiveSelf());
    }
    Step();
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(0));
}

TEST_F(CameraSystemTest, SameNamedChildrenResolveToTheFirst) {
    EXPECT_EQ(system_->GetCamera("StartCam"), &Child(0));
}

TEST_F(CameraSystemTest, RegisteredCamerasJoinTransitionsAndLeaveOneEntryAtATime) {
    VirtualCamera& outside = *Part("Outside").Get<VirtualCamera>();
    system_->RegisterCamera(&outside);
    // Registering does not filter duplicates: three children plus two entries for the same camera
    // make five.
    system_->RegisterCamera(&outside);
    ASSERT_EQ(system_->cameras.size(), 5u);

    // Switched off first, so that finding it active afterwards shows the blend turned it on. With
    // two entries for one object, the second must not undo what the first did.
    Part("Outside").SetActive(false);
    system_->BlendTo(&outside);
    EXPECT_TRUE(Part("Outside").ActiveSelf()) << "a blend: both entries agree";
    EXPECT_FALSE(Part("Cameras/StartCam").ActiveSelf());

    system_->CutTo("Outside");
    EXPECT_TRUE(Part("Outside").ActiveSelf()) << "both entries agree";
    EXPECT_FALSE(Part("Cameras/StartCam").ActiveSelf());
    Step();
    EXPECT_EQ(system_->GetCurrentCameraName(), "Outside");

    system_->UnRegisterCamera(&outside);
    ASSERT_EQ(system_->cameras.size(), 4u);
    EXPECT_EQ(system_->cameras[3].Get(), &outside) << "only the first occurrence goes";
    system_->UnRegisterCamera(&outside);
    // By now no entry is left; removing an unregistered camera changes nothing, so the count stays
    // at three.
    system_->UnRegisterCamera(&outside);
    EXPECT_EQ(system_->cameras.size(), 3u);

    // Transitions set the active flag of listed cameras only, so Outside stays on although it is
    // not the target.
    system_->BlendTo("IngameFollowCam");
    EXPECT_TRUE(Part("Outside").ActiveSelf()) << "a camera outside the list keeps its state";
}

// Follows the route a JSON binding takes: look the method up by its registered name, find the
// target component on an object, then call it with a string argument.
TEST_F(CameraSystemTest, ScenesCanBindTransitionsByName) {
    Step();
    const auto* cut = engine::TypeRegistry::Instance().FindMethod("CameraSystem.CutTo");
    const auto* blend = engine::TypeRegistry::Instance().FindMethod("CameraSystem.BlendTo");
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(blend, nullptr);
    engine::Object* target = cut->findTarget(Part("Cameras"));
    ASSERT_EQ(target, system_);
    cut->call(*target, engine::BindingArgument(std::string("IngameFollowCam")));
    // The cut shows at once, while the blend below needs a step before the brain reports it.
    EXPECT_EQ(brain_->ActiveVirtualCamera(), &Child(1));
    EXPECT_FALSE(brain_->IsBlending());
    blend->call(*target, engine::BindingArgument(std::string("StartCam")));
    Step();
    EXPECT_TRUE(brain_->IsBlending());
    EXPECT_EQ(system_->GetCurrentCameraName(), "StartCam");
}

TEST_F(CameraSystemTest, NoCameraGivenDoesNothing) {
    // The cast picks the overload that takes a camera rather than a name. Null must leave the
    // active flags as they were after spawning.
    system_->BlendTo(static_cast<VirtualCamera*>(nullptr));
    system_->CutTo(static_cast<VirtualCamera*>(nullptr));
    EXPECT_TRUE(Part("Cameras/StartCam").ActiveSelf());
}

TEST_F(CameraSystemTest, ACutWithNoRenderingCameraStillSwitchesTheShot) {
    Step();
    // The brain goes with this object, so brain_ must not be used from here on; the checks look at
    // the shots and the system instead.
    data_.GetEngine().DestroyImmediate(Part("Main Camera"));
    system_->CutTo("IngameFollowCam");
    EXPECT_TRUE(Part("Cameras/IngameFollowCam").ActiveSelf());
    EXPECT_FALSE(Part("Cameras/StartCam").ActiveSelf());
    EXPECT_FALSE(Child(1).IsPreviousStateValid());
    // The current name comes from the brain's live camera, so without a brain it is empty.
    EXPECT_EQ(system_->GetCurrentCameraName(), "");
}

TEST_F(CameraSystemTest, ACameraDestroyedWhileRegisteredIsSkipped) {
    // The entry stays in the system's list with nothing behind it, so both the blend and the
    // lookup by name have to pass over it.
    data_.GetEngine().DestroyImmediate(Part("Cameras/IngameFollowCam"));
    system_->BlendTo(&Child(0));
    EXPECT_TRUE(Part("Cameras/StartCam").ActiveSelf());
    // Starts after the blend, so the warning counted is the one from the lookup.
    engine::LogCapture log;
    EXPECT_EQ(system_->GetCamera("IngameFollowCam"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No camera with the name IngameFollowCam"), 1u);
}

}  // namespace
}  // namespace Kelvo::Base
