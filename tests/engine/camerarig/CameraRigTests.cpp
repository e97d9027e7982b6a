/*
 * Steps an engine holding one rendering camera with a brain and checks which virtual camera the
 * brain shows and how the view gets there. The tests create virtual cameras, change their
 * priority, activity, target or layer, and then step, since the brain takes up such changes during
 * a frame unless ManualUpdate is called. The results are read from the rendering camera's
 * transform and lens. Blends, damping and impulses are checked against frame counts, with 60
 * default frames making one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/ImpulseListener.h"
#include "engine/camerarig/ImpulseSource.h"
#include "engine/camerarig/ImpulseSystem.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

/// Runs a callable in its Tick, as game code would.
struct OnTick : Component {
    // It may be empty, in which case Tick does nothing.
    std::function<void()> call;
    void Tick() override {
        if (call) call();
    }
};

class CameraRigTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so the engine already exists when the camera
    // object is created.
    CameraRigTest() {
        SceneObject& object = SceneObject::Create("Main Camera");
        camera = &object.Add<Camera>();
        brain = &object.Add<CameraBrain>();
    }

    VirtualCamera& MakeVirtual(const char* name, int priority, Vector3 position,
                               float fieldOfView = 60) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        VirtualCamera& virtualCamera = object.Add<VirtualCamera>();
        virtualCamera.priority = priority;
        virtualCamera.fieldOfView = fieldOfView;
        return virtualCamera;
    }

    // This is the view as rendered, which can differ from a virtual camera's own position during a
    // blend or a shake.
    Vector3 CameraPosition() const { return camera->GetTransform().Position(); }

    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, BrainShowsTheHighestPriorityAndTheLatestActivatedOfATie) {
    // With a cut, one step is enough for the view to reach the chosen camera, so positions can be
    // compared right away.
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    VirtualCamera& a = MakeVirtual("A", 10, {1, 0, 0});
    VirtualCamera& b = MakeVirtual("B", 20, {2, 0, 0});
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_EQ(CameraPosition(), Vector3(2, 0, 0));

    VirtualCamera& c = MakeVirtual("C", 20, {3, 0, 0});
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &c) << "activated after B";

    // Switching the object off and on makes B the latest activated of the two cameras at priority
    // 20, although C was created after it.
    b.Owner().SetActive(false);
    b.Owner().SetActive(true);
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b) << "activated again, after C";

    // The priorities are now A 10, B 5 and C 20, so C wins; once C is disabled, A wins over B.
    b.priority = 5;
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &c);
    c.SetEnabled(false);
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    EXPECT_EQ(CameraPosition(), Vector3(1, 0, 0));

    // C is still disabled from before, so this leaves the brain without a candidate.
    a.Owner().SetActive(false);
    b.Owner().SetActive(false);
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(CameraPosition(), Vector3(1, 0, 0)) << "with no candidate the view stays";
}

TEST_F(CameraRigTest, BlendsGoFromTheOldViewToTheNewInTheirStyleAndEndExactlyThere) {
    struct Case {
        CameraBlendStyle style;
        float xAtHalfASecond;  // of a 2 s blend from x = 0 to x = 10
    };
    // Half a second is a quarter of the blend. Linear gives 10 * 0.25 = 2.5; easing gives 3 *
    // 0.25^2 - 2 * 0.25^3 = 0.15625 of the way, so x = 1.5625; a cut is there already.
    const Case cases[] = {
        {CameraBlendStyle::Linear, 2.5f},
        {CameraBlendStyle::EaseInOut, 10 * Mathf::SmoothStep(0, 1, 0.25f)},
        {CameraBlendStyle::Cut, 10},
    };
    for (const Case& c : cases) {
        brain->defaultBlend.style = c.style;
        brain->defaultBlend.time = 2;
        VirtualCamera& from = MakeVirtual("From", 10, {0, 0, 0}, 60);
        engine.Step();
        ASSERT_EQ(brain->ActiveVirtualCamera(), &from);
        // In the second and third case the view was left at x = 10, so choosing `from` starts a
        // blend of its own, which has to end before the measured one begins.
        brain->ClearCurrentBlend();  // from where the previous case left the view
        ASSERT_EQ(CameraPosition(), Vector3(0, 0, 0));
        VirtualCamera& to = MakeVirtual("To", 20, {10, 0, 0}, 40);
        to.Owner().GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
        engine.Step();  // the blend starts at the old view
        EXPECT_EQ(brain->ActiveVirtualCamera(), &to);
        // The step above showed the blend at time 0, so these 30 frames bring it to exactly half a
        // second.
        engine.StepFrames(30);
        EXPECT_NEAR(CameraPosition().x, c.xAtHalfASecond, 1e-3f);
        EXPECT_EQ(brain->IsBlending(), c.style != CameraBlendStyle::Cut);
        if (c.style == CameraBlendStyle::EaseInOut) {
            engine.StepFrames(30);
            EXPECT_NEAR(CameraPosition().x, 5, 1e-3f) << "half way at half time";
            EXPECT_NEAR(camera->fieldOfView, 50, 1e-3f);
            EXPECT_NEAR(
                Quaternion::Angle(camera->GetTransform().Rotation(), Quaternion::Identity()), 45,
                0.1f);
            // 30 + 30 + 59 = 119 frames have passed after this, one short of the 120 that make 2
            // s, so the blend must still be running.
            engine.StepFrames(59);
            EXPECT_TRUE(brain->IsBlending());
            EXPECT_LT(CameraPosition().x, 10);
            engine.Step();  // 2 s since the blend started
        } else {
            // Together with the 30 frames above this also makes 120.
            engine.StepFrames(90);
        }
        EXPECT_FALSE(brain->IsBlending());
        // The end has to be the target's state itself and not an interpolation that comes close to
        // it, hence the comparison without tolerance.
        EXPECT_TRUE(Vector3::ExactlyEquals(CameraPosition(), to.State().position));
        EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
        EXPECT_EQ(camera->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0));
        // Both have to go before the next case, or the old camera at priority 20 would win over
        // the new `from` at 10.
        DestroyImmediate(from.Owner());
        DestroyImmediate(to.Owner());
    }
}

TEST_F(CameraRigTest, AChangeInTheMiddleOfABlendStartsFromTheViewOfThatMoment) {
    brain->defaultBlend = {CameraBlendStyle::Linear, 1};
    MakeVirtual("A", 10, {0, 0, 0});
    engine.Step();
    VirtualCamera& b = MakeVirtual("B", 20, {10, 0, 0});
    // The first frame starts the blend and the other 30 are half of its one second.
    engine.StepFrames(31);  // half of the way to B
    ASSERT_NEAR(CameraPosition().x, 5, 1e-3f);
    // C shares x = 5 with the view of this moment, so a blend that starts there moves in y alone.
    // Starting from A would show x = 0, and from B x = 10.
    MakeVirtual("C", 30, {5, 10, 0});
    engine.Step();
    EXPECT_NEAR(CameraPosition().x, 5, 1e-3f) << "no jump back to A";
    EXPECT_NEAR(CameraPosition().y, 0, 1e-3f);
    engine.StepFrames(30);
    EXPECT_NEAR(CameraPosition().y, 5, 1e-3f);
    (void)b;
}

TEST_F(CameraRigTest, TheCutSequenceJumpsAtOnceWithoutBlendOrDamping) {
    SceneObject& target = SceneObject::Create("Target");
    VirtualCamera& overview = MakeVirtual("Overview", 10, {0, 30, -30});
    VirtualCamera& close = MakeVirtual("Close", 5, {});
    close.follow = &target.GetTransform();
    close.followOffset = {0, 2, -6};
    close.damping = 1;
    // The camera at priority 5 is not shown, yet it is updated in these frames and settles on its
    // target.
    engine.StepFrames(3);
    ASSERT_EQ(brain->ActiveVirtualCamera(), &overview);

    // The target is moved far away; the standby camera is still catching up with it.
    target.GetTransform().SetPosition({100, 0, 100});
    engine.StepFrames(5);
    // The target's new position plus followOffset: (100, 0, 100) + (0, 2, -6).
    const Vector3 wanted{100, 2, 94};
    // This makes sure that damping really holds the camera back; otherwise the jump below would
    // prove nothing.
    ASSERT_GT(Vector3::Distance(close.State().position, wanted), 10) << "damping in effect";

    OnTick& game = SceneObject::Create("Game").Add<OnTick>();
    game.call = [&] {
        // The order matters: the priority makes this camera the choice, invalidating drops the
        // state that damping would start from, the update applies the result in mid-frame, and
        // clearing comes last because it ends the blend that the update may have started.
        close.priority = 50;
        close.InvalidatePreviousState();
        CameraBrain* shown = CameraBrain::FindBrainFor(close);
        // A failed ASSERT leaves the lambda and not the test, so the checks after the step run in
        // either case.
        ASSERT_EQ(shown, brain);
        shown->ManualUpdate();
        shown->ClearCurrentBlend();
        EXPECT_TRUE(Vector3::ExactlyEquals(CameraPosition(), wanted)) << "at once, mid-frame";
        game.call = nullptr;
    };
    // The regular camera update follows later in the same frame and must not bring back a blend or
    // damping.
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &close);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(Vector3::ExactlyEquals(CameraPosition(), wanted));
    engine.StepFrames(10);
    EXPECT_TRUE(Vector3::ExactlyEquals(CameraPosition(), wanted));
}

TEST_F(CameraRigTest, AVirtualCameraFollowsInWorldAxesDampedAndLooksAtItsTarget) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    SceneObject& unit = SceneObject::Create("Unit");
    unit.GetTransform().SetPositionAndRotation({4, 0, 4}, Quaternion::Euler(0, 90, 0));
    VirtualCamera& follower = MakeVirtual("Follower", 10, {});
    follower.follow = &unit.GetTransform();
    follower.lookAt = &unit.GetTransform();
    follower.followOffset = {0, 10, -10};
    follower.lookAtOffset = {0, 1, 0};
    follower.damping = 0.5f;
    engine.Step();
    // The sum is (4, 0, 4) + (0, 10, -10). Had the offset turned with the unit by 90 degrees, it
    // would lie along x instead of z.
    EXPECT_EQ(CameraPosition(), Vector3(4, 10, -6)) << "the first update jumps; the unit's turn "
                                                       "does not swing the offset";
    EXPECT_EQ(follower.GetTransform().Position(), Vector3(4, 10, -6));
    const Vector3 look = camera->GetTransform().Forward();
    // The aim is (4, 1, 4), the unit plus lookAtOffset; seen from (4, 10, -6) that is the
    // direction (0, -9, 10).
    EXPECT_NEAR(Vector3::Angle(look, Vector3(0, -9, 10)), 0, 0.01f);

    unit.GetTransform().SetPosition({14, 0, 4});
    engine.Step();
    // The unit jumped 10 units along x, and the view may cover less than 2 of them in one frame.
    const float firstStep = CameraPosition().x - 4;
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(firstStep, 2) << "damped";
    // Four seconds are eight times the damping of 0.5, enough for the remaining distance to fall
    // below the tolerance.
    engine.StepFrames(240);
    EXPECT_NEAR(CameraPosition().x, 14, 1e-3f);

    // Back from being off, it starts where it should be.
    follower.Owner().SetActive(false);
    unit.GetTransform().SetPosition({-20, 0, 0});
    engine.Step();
    // Activation has to forget the state from before; with damping kept, the view would still be
    // near x = 14 after one step.
    follower.Owner().SetActive(true);
    engine.Step();
    EXPECT_EQ(CameraPosition(), Vector3(-20, 10, -10));
}

TEST_F(CameraRigTest, ImpulsesShakeTheViewAndDieOutAfterTheirDuration) {
    VirtualCamera& shaky = MakeVirtual("Shaky", 10, {0, 5, -5});
    shaky.Owner().Add<ImpulseListener>().gain = 2;
    SceneObject& blast = SceneObject::Create("Blast");
    ImpulseSource& source = blast.Add<ImpulseSource>();
    source.duration = 0.5f;
    source.strength = 3;
    engine.Step();
    ASSERT_EQ(CameraPosition(), Vector3(0, 5, -5));

    source.GenerateImpulse();
    float last = 0;
    // The impulse lasts 0.5 s, or 30 frames, so the loop covers the 29 in which it is still felt.
    for (int frame = 1; frame < 30; ++frame) {
        engine.Step();
        const float drop = 5 - CameraPosition().y;
        EXPECT_GT(drop, 0) << frame;
        if (frame == 1) {
            // Strength 3 times gain 2 gives 6. The impulse was made before the step, so it is one
            // frame old, 1/30 of its duration, and the cubic decay leaves 6 * (29/30)^3, about
            // 5.42.
            EXPECT_NEAR(drop, 6 * std::pow(1 - 1 / 30.0f, 3.0f), 1e-3f);
        } else {
            EXPECT_LT(drop, last) << "the default shape decays; frame " << frame;
        }
        last = drop;
    }
    EXPECT_EQ(shaky.GetTransform().Position(), Vector3(0, 5, -5)) << "only the view shakes";
    // The 30th frame reaches the full duration: the offset is gone and the system has let go of
    // the impulse.
    engine.Step();
    EXPECT_TRUE(Vector3::ExactlyEquals(CameraPosition(), {0, 5, -5}));
    EXPECT_EQ(engine.Service<ImpulseSystem>().LiveCount(), 0u);
}

TEST_F(CameraRigTest, ImpulsesAddUpAndFadeWithDistanceWhenTheyHaveARadius) {
    VirtualCamera& shaky = MakeVirtual("Shaky", 10, {0, 0, 0});
    shaky.Owner().Add<ImpulseListener>();
    ImpulseSource& source = SceneObject::Create("Blast").Add<ImpulseSource>();
    // A flat shape takes decay out of the sum, so the result depends on distance alone.
    source.shape = AnimationCurve::Constant(0, 1, 1);
    source.radius = 10;
    engine.Step();
    source.GenerateImpulseAt({5, 0, 0}, {0, 1, 0});   // half way out: half felt
    source.GenerateImpulseAt({0, 0, 0}, {1, 0, 0});   // at the camera: all felt
    source.GenerateImpulseAt({50, 0, 0}, {0, 0, 9});  // beyond the radius: none
    engine.Step();
    // The first impulse gives 1 - 5 / 10 = 0.5 on y and the second 1 on x; the third would show on
    // z if it were felt.
    EXPECT_EQ(CameraPosition(), Vector3(1, 0.5f, 0));

    source.duration = 0;
    // The capture has to exist before the call whose warning it counts.
    LogCapture log;
    source.GenerateImpulse();
    EXPECT_EQ(log.Count(LogLevel::Warning, "duration must be above 0"), 1u);
}

TEST_F(CameraRigTest, BrainsConsiderTheVirtualCamerasOnTheLayersTheyDraw) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    SceneObject& minimapObject = SceneObject::Create("Minimap");
    Camera& minimap = minimapObject.Add<Camera>();
    // The two masks are complements: this camera draws layer 8 alone, and the main one draws the
    // layers besides it.
    minimap.cullingMask = 1 << 8;
    minimap.isMain = false;
    CameraBrain& minimapBrain = minimapObject.Add<CameraBrain>();
    camera->cullingMask = ~(1 << 8);

    VirtualCamera& world = MakeVirtual("World", 10, {1, 1, 1});
    // With priority 99 this camera would win in both brains if layers were ignored.
    VirtualCamera& map = MakeVirtual("Map", 99, {0, 50, 0});
    map.Owner().SetLayer(8);
    engine.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &world);
    EXPECT_EQ(minimapBrain.ActiveVirtualCamera(), &map);
    EXPECT_EQ(CameraBrain::FindBrainFor(world), brain);
    EXPECT_EQ(CameraBrain::FindBrainFor(map), &minimapBrain);
}

}  // namespace
}  // namespace engine
