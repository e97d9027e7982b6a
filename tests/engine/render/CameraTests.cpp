/*
 * Checks Camera's conversions between world, viewport and screen points, its rays, the choice of
 * the main camera and its reports about bad lens settings. MakeCamera places a camera in the
 * scene, and the geometry tests run it through the poses in kPoses, both perspective and
 * orthographic. Expected values come from the transform, from trigonometry or from converting back
 * again. Most of them depend on the static Screen size, which the fixture sets to 540 by 960
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Compares the length of the difference, not component by component, and a difference equal to the
// tolerance still passes. On failure both vectors are printed, which a bare EXPECT_TRUE would not
// do.
testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    if ((actual - expected).Magnitude() <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class CameraTest : public testing::Test {
protected:
    // The screen size is static and outlives the fixture, so it is set before the test and put
    // back afterwards. Tests here switch to landscape, and without the reset later tests would
    // compute with the wrong aspect.
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(540, 960); }

    // Returns a reference to a component on a scene object that is active from the start. Other
    // fields keep their defaults, so a test that needs a certain field of view sets it on the
    // result.
    Camera& MakeCamera(Vector3 position, Vector3 euler, bool orthographic = false) {
        SceneObject& object = SceneObject::Create("Camera");
        object.GetTransform().SetPositionAndRotation(position, Quaternion::Euler(euler));
        Camera& camera = object.Add<Camera>();
        camera.orthographic = orthographic;
        return camera;
    }

    // A new engine for each test, since gtest builds the fixture anew. The main camera test relies
    // on this when it expects no camera at its start.
    Engine engine;
};

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};

// The rolled pose turns about all three axes, so a mistake in the rotation order or in one sign
// shows up there even if the simpler poses pass.
const Pose kPoses[] = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}, false},
    {"tilted down and turned", {3, 12, -8}, {50, 30, 0}, false},
    {"rolled", {-2, 1, 4}, {10, -120, 25}, false},
    {"orthographic, tilted", {0, 20, -20}, {45, 0, 0}, true},
};

TEST_F(CameraTest, RayThroughTheScreenCentreGoesAlongForwardFromTheNearPlane) {
    for (const Pose& pose : kPoses) {
        Camera& camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Vector3 forward = camera.GetTransform().Forward();
        // (270, 480) is half of 540 by 960, the exact centre of the screen.
        const Ray ray = camera.ScreenPointToRay({270, 480, 0});
        EXPECT_TRUE(Near(ray.direction, forward)) << pose.name;
        // The ray starts on the near plane and not at the camera's position, so the expected
        // origin is moved forward by nearClipPlane.
        EXPECT_TRUE(Near(ray.origin, pose.position + forward * camera.nearClipPlane)) << pose.name;
    }
}

TEST_F(CameraTest, EdgeRaysSpanTheFieldOfViewWithTheOriginAtTheBottomLeft) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera.fieldOfView = 50;
    // The field of view is the full vertical angle, so half of 50 degrees reaches the top edge:
    // tan(25°) is about 0.466 at distance 1. The portrait aspect of 0.5625 then gives a half width
    // of about 0.262.
    const float halfHeight = std::tan(25 * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * 540.0f / 960.0f;

    const Ray top = camera.ScreenPointToRay({270, 960, 0});
    EXPECT_TRUE(Near(top.direction, Vector3(0, halfHeight, 1).Normalized()));
    const Ray bottomLeft = camera.ScreenPointToRay({0, 0, 0});
    EXPECT_TRUE(Near(bottomLeft.direction, Vector3(-halfWidth, -halfHeight, 1).Normalized()));

    Screen::SetSize(960, 540);  // landscape: the vertical angle stays, the width grows
    EXPECT_FLOAT_EQ(camera.Aspect(), 960.0f / 540.0f);
    const Ray right = camera.ScreenPointToRay({960, 270, 0});
    EXPECT_TRUE(Near(right.direction, Vector3(halfHeight * 960 / 540, 0, 1).Normalized()));
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTripWithZAsTheDistanceAlongForward) {
    const Vector3 points[] = {{0, 0, 5}, {1.5f, -2, 12}, {-4, 3, 40}, {0.2f, 0.1f, 0.5f}};
    for (const Pose& pose : kPoses) {
        Camera& camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Transform& transform = camera.GetTransform();
        for (Vector3 local : points) {
            // The object is only moved and rotated, not scaled, so local z is the distance along
            // forward that screen.z has to return.
            const Vector3 world = transform.TransformPoint(local);
            const Vector3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << pose.name;
            EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world)) << pose.name;
            const Vector3 viewport = camera.WorldToViewportPoint(world);
            EXPECT_TRUE(Near(camera.ViewportToWorldPoint(viewport), world)) << pose.name;
            // The point lies on the ray through its own screen point.
            const Ray ray = camera.ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.origin;
            // The direction has length 1, so the length of this cross product is the distance of
            // the point from the ray. The tolerance grows with depth, from 0.001 at z = 0.5 to
            // 0.08 at z = 40, because a small error in the angle moves the ray further off at a
            // distance.
            EXPECT_TRUE(Near(Vector3::Cross(ray.direction, toPoint), {}, 2e-3f * local.z))
                << pose.name;
        }
    }
}

TEST_F(CameraTest, ScreenPointsAgreeWithTheProjectionMatrix) {
    for (const Pose& pose : kPoses) {
        Camera& camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Vector3 world = camera.GetTransform().TransformPoint({1, 2, 9});
        // The matrix route gives clip coordinates, which need dividing by w before they can be
        // compared. They then run from -1 to 1 while the viewport runs from 0 to 1, so a viewport
        // value of 0.75 must match 0.5.
        const Vector4 clip = camera.ProjectionMatrix() *
                             Vector4{camera.WorldToCameraMatrix().MultiplyPoint3x4(world), 1};
        const Vector3 viewport = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(clip.x / clip.w, viewport.x * 2 - 1, 1e-4f) << pose.name;
        EXPECT_NEAR(clip.y / clip.w, viewport.y * 2 - 1, 1e-4f) << pose.name;
    }
}

TEST_F(CameraTest, AboveAndRightOfTheCentreIsUpAndRightOnTheScreen) {
    Camera& camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    const Vector3 screen = camera.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(screen.x, 270);
    EXPECT_GT(screen.y, 480);
}

TEST_F(CameraTest, MainIsTheFirstCreatedLiveCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& notMain = MakeCamera({}, {});
    notMain.isMain = false;
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera& first = MakeCamera({}, {});
    Camera& second = MakeCamera({}, {});
    EXPECT_EQ(Camera::Main(), &first);
    first.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), &first) << "creation order counts, not enabling order";
    // `first` dangles from here on. With `second` disabled as well, the only enabled camera left
    // is notMain, which must not be chosen.
    DestroyImmediate(first.Owner());
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ScreenSizeAndTargetSizeSetTheAspect) {
    Camera& camera = MakeCamera({}, {});
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 960.0f);
    // A target size takes the place of the screen size: 200 / 100 gives an aspect of 2. Setting 0
    // by 0 goes back to the screen, hence the height of 960 below.
    camera.SetTargetSize(200, 100);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    EXPECT_EQ(camera.PixelWidth(), 200);
    camera.SetTargetSize(0, 0);
    EXPECT_EQ(camera.PixelHeight(), 960);
    EXPECT_THROW(Screen::SetSize(0, 960), std::invalid_argument);
    EXPECT_EQ(Screen::Width(), 540) << "a refused size changes nothing";
}

TEST_F(CameraTest, UnsoundLensFieldsAreReportedAndTheMathStaysFinite) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer. `expected` is
        // a part of the logged message, not the whole of it.
        void (*spoil)(Camera&);
        const char* expected;
    };
    const Case cases[] = {
        {"near at 0", [](Camera& c) { c.nearClipPlane = 0; }, "nearClipPlane must be above 0"},
        {"far before near", [](Camera& c) { c.farClipPlane = 0.1f; }, "farClipPlane"},
        {"flat fov", [](Camera& c) { c.fieldOfView = 180; }, "fieldOfView"},
        {"ortho size 0",
         [](Camera& c) {
             c.orthographic = true;
             c.orthographicSize = 0;
         },
         "orthographicSize"},
    };
    for (const Case& c : cases) {
        SceneObject& object = SceneObject::Create("Bad");
        // Inactive before the camera is added, so that the fields are spoiled before activation.
        // Activating the object inside the LogCapture then brings out the one error that the test
        // counts.
        object.SetActive(false);
        Camera& camera = object.Add<Camera>();
        c.spoil(camera);
        LogCapture log;
        object.SetActive(true);
        EXPECT_EQ(log.Count(LogLevel::Error, c.expected), 1u) << c.name;
        EXPECT_TRUE(log.Contains("'Bad'")) << c.name;
        const Ray ray = camera.ScreenPointToRay({100, 100, 0});
        EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.origin.z)) << c.name;
    }
    Camera& sound = MakeCamera({}, {});
    EXPECT_EQ(sound.Problem(), "");
}

}  // namespace
}  // namespace engine
