/*
 * Checks that a light takes over the camera's heading and that a billboard takes over its whole
 * orientation. Most cases turn the camera by hand and run one frame; another leaves the camera to
 * a rig of virtual cameras and expects both to follow within the frame that moved it. Expected
 * light directions are worked out from angles, while the billboard is compared with the camera
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/camera/FaceTheCam.h"
#include "game/camera/MainLight.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace Kelvo::Rankbrawl {
namespace {

using engine::Quaternion;
using engine::Vector3;

// The main camera, the light 50 degrees down from the camera's heading, and a billboard away
// from the middle of the picture.
const char* kDressing = R"({
  "name": "Dressing",
  "children": [
    {"name": "Main Camera", "transform": {"position": [0, 10, -10]},
     "components": [{"class": "Camera"}]},
    {"name": "Sun", "components": [{"class": "MainLight", "rotationOffset": [50, 0, 0]}]},
    {"name": "Marker", "transform": {"position": [12, 0, 30]},
     "components": [{"class": "FaceTheCam"}]}
  ]
})";

class SceneDressingTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.Write("templates/Dressing.json", kDressing);
        root_ = &engine::Spawn(data_.Assets().LoadTemplate("templates/Dressing"));
    }
    // The name must be a child in the template, as the result is used without a check.
    engine::Transform& Part(const char* name) { return *root_->GetTransform().Find(name); }
    // The rotation comes before the frame, because the light and the billboard turn only when a
    // frame runs.
    void LookWith(Vector3 cameraEuler) {
        Part("Main Camera").SetRotation(Quaternion::Euler(cameraEuler));
        data_.GetEngine().Step();
    }
    // Only the wanted vector is normalized, so an actual direction of the wrong length fails as
    // well.
    static void ExpectDirection(Vector3 actual, Vector3 wanted) {
        EXPECT_LT(Vector3::Distance(actual, wanted.Normalized()), 1e-4f)
            << actual.x << ", " << actual.y << ", " << actual.z;
    }

    engine::fixtures::DataFixture data_;
    engine::SceneObject* root_ = nullptr;
};

// The heading is given apart from the camera's angles because it is not always their yaw: see the
// cases that look straight down.
struct LightCase {
    const char* name;
    Vector3 cameraEuler;
    /// Degrees about y of the heading the light should take.
    float headingYaw;
};

// GoogleTest finds this by its name and argument type and prints a failing case with it instead of
// raw bytes.
void PrintTo(const LightCase& c, std::ostream* out) {
    *out << c.name << ": camera at euler " << c.cameraEuler << ", heading yaw " << c.headingYaw;
}

class MainLightTest : public SceneDressingTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(MainLightTest, TheLightTakesTheCameraHeadingAndPointsFiftyDegreesDown) {
    LookWith(GetParam().cameraEuler);
    const float yaw = GetParam().headingYaw * 3.14159265f / 180;
    const float down = 50 * 3.14159265f / 180;
    // Forward is z, turned by the yaw about y and tipped down. For a yaw of 90 this gives about
    // (0.643, -0.766, 0).
    const Vector3 wanted(std::sin(yaw) * std::cos(down), -std::sin(down),
                         std::cos(yaw) * std::cos(down));
    ExpectDirection(Part("Sun").Forward(), wanted);
    // The direction alone would miss a roll about the light's own axis, so the full rotation is
    // compared too.
    EXPECT_LT(
        Quaternion::Angle(Part("Sun").Rotation(), Quaternion::Euler(50, GetParam().headingYaw, 0)),
        0.01f);
}

// The camera's pitch and roll must not reach the light: 30 down or rolled by 40 still gives north.
// Looking straight down leaves no horizontal part to take a heading from, and yaw 0 is expected
// then, even with the camera turned by 70.
INSTANTIATE_TEST_SUITE_P(Headings, MainLightTest,
                         ::testing::Values(LightCase{"North", {30, 0, 0}, 0},
                                           LightCase{"East", {30, 90, 0}, 90},
                                           LightCase{"SouthWest", {10, -135, 0}, -135},
                                           LightCase{"NorthRolled", {30, 0, 40}, 0},
                                           LightCase{"StraightDown", {90, 0, 0}, 0},
                                           LightCase{"StraightDownTurned", {90, 70, 0}, 0}),
                         [](const ::testing::TestParamInfo<LightCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return info.param.name;
                         });

TEST_F(SceneDressingTest, TheLightFollowsWhenTheCameraTurns) {
    LookWith({30, 0, 0});
    const Vector3 north = Part("Sun").Forward();
    LookWith({30, 90, 0});
    // North is about (0, -0.766, 0.643). A quarter turn to the east moves the z part into x and
    // leaves the height alone.
    ExpectDirection(Part("Sun").Forward(), Vector3(north.z, north.y, 0));
}

TEST_F(SceneDressingTest, ABillboardFacesAlongTheCameraNotTowardsIt) {
    LookWith({30, 45, 0});
    const engine::Transform& camera = Part("Main Camera");
    const engine::Transform& marker = Part("Marker");
    ExpectDirection(marker.Forward(), camera.Forward());
    // With forward and up both equal, the billboard also shares the camera's roll.
    ExpectDirection(marker.Up(), camera.Up());
    // A pitch of 30 gives the camera a forward y of -0.5, so a billboard kept upright would fail
    // at 0.
    EXPECT_LT(marker.Forward().y, -0.4f) << "it tilts with the camera";
    const Vector3 towardsCamera = (camera.Position() - marker.Position()).Normalized();
    // From the camera at (0, 10, -10) the marker lies towards (12, -10, 40), about 31 degrees off
    // the view direction. The vector is negated because the marker's forward points away from the
    // camera.
    EXPECT_GT(Vector3::Angle(marker.Forward(), -towardsCamera), 10)
        << "off-centre, it does not point at the camera";
}

// The rig places the main camera after the late updates; the light and the billboard turn in
// the same frame, from the shot the camera shows, not from where the camera was before.
TEST(SceneDressingRigTest, BothUseTheCameraPosePlacedByTheRigInTheSameFrame) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Rigged.json", R"({
      "name": "Rigged",
      "children": [
        {"name": "Main Camera", "components": [
          {"class": "Camera"}, {"class": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
        {"name": "Sun", "components": [{"class": "MainLight", "rotationOffset": [50, 0, 0]}]},
        {"name": "Marker", "transform": {"position": [12, 0, 30]},
         "components": [{"class": "FaceTheCam"}]},
        {"name": "Shot", "transform": {"position": [0, 10, 0], "rotation": [30, 90, 0]},
         "components": [{"class": "VirtualCamera", "damping": 0}]},
        {"name": "Other", "active": false, "transform": {"rotation": [20, -90, 0]},
         "components": [{"class": "VirtualCamera", "damping": 0}]}
      ]
    })");
    engine::SceneObject& root = engine::Spawn(data.Assets().LoadTemplate("templates/Rigged"));
    engine::Transform& camera = *root.GetTransform().Find("Main Camera");
    engine::Transform& sun = *root.GetTransform().Find("Sun");
    engine::Transform& marker = *root.GetTransform().Find("Marker");
    // The light is held against a fixed yaw, and the marker against wherever the camera looks now.
    const auto expectFacing = [&](float yaw) {
        EXPECT_LT(Quaternion::Angle(sun.Rotation(), Quaternion::Euler(50, yaw, 0)), 0.01f);
        EXPECT_LT(Vector3::Distance(marker.Forward(), camera.Forward()), 1e-4f);
    };

    data.GetEngine().Step();
    // Makes sure the rig has placed the camera before the others are judged. The cut and the
    // damping of 0 in the data let it arrive within this one frame.
    ASSERT_LT(
        Vector3::Distance(camera.Forward(), Quaternion::Euler(30, 90, 0) * Vector3::Forward()),
        1e-4f);
    // The rig turned the camera from its resting pose to yaw 90 in this same frame, so a light
    // that read the camera too early would be 90 degrees off.
    expectFacing(90);

    // A cut to another shot: the frame that shows it already has the light turned with it.
    root.GetTransform().Find("Shot")->Owner().SetActive(false);
    root.GetTransform().Find("Other")->Owner().SetActive(true);
    data.GetEngine().Step();
    expectFacing(-90);

    // A light switched off stays as it was and takes up the camera again when switched on.
    sun.Owner().SetActive(false);
    root.GetTransform().Find("Other")->Owner().SetActive(false);
    root.GetTransform().Find("Shot")->Owner().SetActive(true);
    data.GetEngine().Step();
    // The camera is back at yaw 90, but the light keeps the -90 of the shot before, while the
    // marker, still active, has followed.
    EXPECT_LT(Quaternion::Angle(sun.Rotation(), Quaternion::Euler(50, -90, 0)), 0.01f);
    EXPECT_LT(Vector3::Distance(marker.Forward(), camera.Forward()), 1e-4f);
    sun.Owner().SetActive(true);
    // Switching the light on is followed by a frame, in which it catches up with the camera.
    data.GetEngine().Step();
    expectFacing(90);
}

TEST_F(SceneDressingTest, BothTakeTheMainCameraFromTheScene) {
    data_.GetEngine().Step();
    const engine::Camera* main = engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    // The template sets no camera on either component, so both must have found the main one
    // themselves by the end of the first frame.
    EXPECT_EQ(Part("Sun").Owner().Get<MainLight>()->mainCamera.Get(), main);
    EXPECT_EQ(Part("Marker").Owner().Get<FaceTheCam>()->mainCamera.Get(), main);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl
