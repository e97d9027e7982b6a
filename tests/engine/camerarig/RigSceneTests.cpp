/*
 * Loads a whole battle from JSON and plays it through: framing the hero, selecting it by touch,
 * the shake that follows and the blend to the overview. The parts are connected by data alone, so
 * the test shows that paths such as "/Hero" and the onSelected call reach their targets, also
 * where an object is listed after the one that names it. The phases build on each other and have
 * to run in this order, as each begins with the view the previous one left.
 */
#include <gtest/gtest.h>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/touch/Selectable.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

// A battle as the game sets one up: the rendering camera with its brain and a selector, an
// overview camera, a camera on the hero that shakes, and the hero, whose selection sets off
// a blast.
const char* kBattle = R"({
  "name": "Battle",
  "children": [
    {"name": "Main Camera", "components": [
      {"class": "Camera", "fieldOfView": 50},
      {"class": "CameraBrain", "defaultBlend": {"style": "Linear", "time": 1}},
      {"class": "SelectByFinger"}]},
    {"name": "Overview", "transform": {"position": [0, 20, -20], "rotation": [45, 0, 0]},
     "components": [{"class": "VirtualCamera", "priority": 10, "fieldOfView": 40}]},
    {"name": "Hero Cam", "components": [
      {"class": "VirtualCamera", "priority": 20, "follow": "/Hero", "lookAt": "/Hero",
       "followOffset": [0, 6, -8], "damping": 0.2},
      {"class": "ImpulseListener", "gain": 2}]},
    {"name": "Hero", "transform": {"position": [2, 0, 3]}, "components": [
      {"class": "BoxCollider", "size": [1, 2, 1]},
      {"class": "Selectable",
       "onSelected": [{"target": "/Blast", "method": "ImpulseSource.GenerateImpulse"}]}]},
    {"name": "Blast", "components": [
      {"class": "ImpulseSource", "strength": 0.5, "duration": 0.5, "defaultVelocity": [0, 0, 1]}]}
  ]
})";

TEST(RigSceneTest, ABattleFromDataFramesTheHeroShakesOnSelectionAndBlendsToTheOverview) {
    DataFixture data;
    data.Write("templates/Battle.json", kBattle);
    SceneObject& battle = Spawn(data.Assets().LoadTemplate("templates/Battle"));
    // The result of Find is dereferenced unchecked, so the name has to be that of a child in the
    // template.
    auto part = [&battle](const char* name) -> SceneObject& {
        return battle.GetTransform().Find(name)->Owner();
    };
    Transform& view = part("Main Camera").GetTransform();
    Camera& camera = *part("Main Camera").Get<Camera>();
    CameraBrain& brain = *part("Main Camera").Get<CameraBrain>();
    Selectable& hero = *part("Hero").Get<Selectable>();
    Engine& engine = data.GetEngine();

    engine.Step();
    ASSERT_EQ(brain.ActiveVirtualCamera(), part("Hero Cam").Get<VirtualCamera>());
    // The hero's position plus the followOffset: (2, 0, 3) + (0, 6, -8).
    const Vector3 framed{2, 6, -5};
    EXPECT_EQ(view.Position(), framed);
    // The template gives the Camera 50, but the hero's virtual camera, which names no field of
    // view, puts 60 in its place.
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60) << "the brain sets the lens";
    EXPECT_NEAR(Vector3::Angle(view.Forward(), Vector3(0, -6, 8)), 0, 0.1f);

    const Vector2 onHero(camera.WorldToScreenPoint({2, 0, 3}));
    EXPECT_NEAR(onHero.x, 270, 0.01f) << "the hero is in the middle of the view";
    // The event is queued first and handled in the next step, where the touch selects the hero and
    // its onSelected sets off the blast.
    Input::Inject(InputEvent::PointerDown(0, onHero));
    engine.Step();
    ASSERT_TRUE(hero.IsSelected());
    // Strength 0.5 times gain 2 along (0, 0, 1) gives 1. The impulse is made within this frame and
    // has not aged yet, so no decay shows.
    EXPECT_NEAR(view.Position().z - framed.z, 1, 1e-4f) << "the blast at full strength";
    Input::Inject(InputEvent::PointerUp(0, onHero));
    // Half of the duration has passed, so some of the shake must be left.
    engine.StepFrames(15);
    EXPECT_GT(view.Position().z, framed.z);
    engine.StepFrames(15);
    EXPECT_EQ(view.Position(), framed) << "the shake is over after half a second";

    // The overview, at priority 10, is the one candidate left.
    part("Hero Cam").SetActive(false);
    engine.Step();
    EXPECT_TRUE(brain.IsBlending());
    engine.StepFrames(30);
    // Half way through the one-second blend, y is (6 + 20) / 2 = 13 and the field of view (60 +
    // 40) / 2 = 50.
    EXPECT_NEAR(view.Position().y, 13, 1e-3f);
    EXPECT_NEAR(camera.fieldOfView, 50, 1e-3f);
    engine.StepFrames(30);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_TRUE(Vector3::ExactlyEquals(view.Position(), {0, 20, -20}));
    EXPECT_EQ(view.Rotation(), Quaternion::Euler(45, 0, 0));
}

}  // namespace
}  // namespace engine::fixtures
