/*
 * Keeps the enabled cameras in one shared list and converts points between world, view, viewport
 * and screen space. The screen conversions go through the viewport ones, which take the view's
 * size from HalfExtents; that and the projection matrix read the fields through SafeLens, so
 * drawing and picking agree even when a field is bad. OnEnable and OnDisable maintain the list
 * that Main and AllCameras read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A static inside the function is built at first use, so the list exists however early a camera
// asks for it.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

constexpr float kMinimumDepth = 1e-6f;

}  // namespace

RB_REGISTER_COMPONENT(Camera, "Camera");

void Camera::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("clearColor", clearColor);
    v.Field("isMain", isMain);
}

void Camera::OnEnable() {
    LiveCameras().push_back(this);
    // A bad field is only reported: the camera stays in the list, and SafeLens replaces the value
    // whenever it is used.
    std::string problem = Problem();
    if (!problem.empty()) Log::Error("Camera on '" + Owner().Name() + "': " + problem);
}

void Camera::OnDisable() {
    std::erase(LiveCameras(), this);
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* camera : LiveCameras()) {
        // The list is in enabling order, which changes when a camera is switched off and on;
        // comparing creation order keeps the choice stable.
        if (camera->isMain && (!best || camera->CreationOrder() < best->CreationOrder())) {
            best = camera;
        }
    }
    return best;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return LiveCameras();
}

void Camera::SetTargetSize(int width, int height) {
    // Negative sizes become 0, which PixelWidth and PixelHeight read as the screen, each axis by
    // itself.
    targetWidth_ = std::max(0, width);
    targetHeight_ = std::max(0, height);
}

int Camera::PixelWidth() const {
    return targetWidth_ > 0 ? targetWidth_ : Screen::Width();
}

int Camera::PixelHeight() const {
    return targetHeight_ > 0 ? targetHeight_ : Screen::Height();
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

std::string Camera::Problem() const {
    // The tests are written as negations so that NaN, which fails every such comparison, counts as
    // a problem too.
    if (!(nearClipPlane > 0)) {
        return "nearClipPlane must be above 0, is " + std::to_string(nearClipPlane);
    }
    if (!(farClipPlane > nearClipPlane)) {
        return "farClipPlane (" + std::to_string(farClipPlane) +
               ") must be beyond nearClipPlane (" + std::to_string(nearClipPlane) + ")";
    }
    if (!orthographic && !(fieldOfView > 0 && fieldOfView < 180)) {
        return "fieldOfView must be between 0 and 180 degrees, is " + std::to_string(fieldOfView);
    }
    if (orthographic && !(orthographicSize > 0)) {
        return "orthographicSize must be above 0, is " + std::to_string(orthographicSize);
    }
    return {};
}

Camera::Lens Camera::SafeLens() const {
    Lens lens{nearClipPlane, farClipPlane, fieldOfView, orthographicSize};
    // near is mended first because far is checked against it: near -1 with far 0 becomes 0.01 with
    // 1000.01.
    if (!(lens.near > 0)) lens.near = 0.01f;
    if (!(lens.far > lens.near)) lens.far = lens.near + 1000;
    if (!(lens.fov > 0 && lens.fov < 180)) lens.fov = 60;
    if (!(lens.size > 0)) lens.size = 5;
    return lens;
}

Vector2 Camera::HalfExtents() const {
    const Lens lens = SafeLens();
    const float halfHeight = orthographic ? lens.size : std::tan(lens.fov * 0.5f * Mathf::Deg2Rad);
    // At 60 degrees the half height is tan(30), about 0.577; an aspect of 0.5625 then gives a half
    // width of about 0.325.
    return {halfHeight * Aspect(), halfHeight};
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const Lens lens = SafeLens();
    if (orthographic) {
        const Vector2 half = HalfExtents();
        return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, lens.near, lens.far);
    }
    return Matrix4x4::Perspective(lens.fov, Aspect(), lens.near, lens.far);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The inverse of CameraToWorldMatrix: move the camera to the origin, then undo its turn. Both
    // leave out the object's scale, so view depth stays in world units.
    const Transform& transform = GetTransform();
    return Matrix4x4::Rotate(Quaternion::Inverse(transform.Rotation())) *
           Matrix4x4::Translate(-transform.Position());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& transform = GetTransform();
    return Matrix4x4::TRS(transform.Position(), transform.Rotation(), Vector3::One());
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screenPoint) const {
    return {screenPoint.x / static_cast<float>(PixelWidth()),
            screenPoint.y / static_cast<float>(PixelHeight()), screenPoint.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewportPoint) const {
    return {viewportPoint.x * static_cast<float>(PixelWidth()),
            viewportPoint.y * static_cast<float>(PixelHeight()), viewportPoint.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
    const Transform& transform = GetTransform();
    const Quaternion rotation = transform.Rotation();
    const Vector2 half = HalfExtents();
    // Maps 0..1 to -1..1: a viewport x of 0.75 becomes 0.5, half way from the centre to the right
    // edge.
    const float ndcX = viewportPoint.x * 2 - 1;
    const float ndcY = viewportPoint.y * 2 - 1;
    const float near = SafeLens().near;
    if (orthographic) {
        // Orthographic rays are parallel: the viewport point moves the origin, and the direction
        // stays forward.
        Vector3 local{ndcX * half.x, ndcY * half.y, near};
        return Ray(transform.Position() + rotation * local, rotation * Vector3::Forward());
    }
    // With z at 1, the direction times near ends exactly on the near plane.
    Vector3 direction{ndcX * half.x, ndcY * half.y, 1};
    return Ray(transform.Position() + rotation * (direction * near), rotation * direction);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    const Vector2 half = HalfExtents();
    float scale = 1;
    if (!orthographic) {
        // Points on the camera's plane have no projection; they come out far to the side.
        const float depthAlong =
            std::fabs(view.z) < kMinimumDepth ? std::copysign(kMinimumDepth, view.z) : view.z;
        scale = 1 / depthAlong;
    }
    // With a 90 degree field and an aspect of 1, view point (1, 0, 2) gives 0.75, 0.5 and depth 2.
    // Behind a perspective camera the scale is negative, so x and y come out mirrored and only the
    // sign of z tells.
    return {(view.x * scale / half.x + 1) * 0.5f, (view.y * scale / half.y + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
    const Vector2 half = HalfExtents();
    // Undoes the division by depth: in the same view, x 0.75 at depth 2 is 0.5 * 2 = 1 again. At
    // depth 0 a perspective camera gives its own position whatever x and y are.
    const float scale = orthographic ? 1 : viewportPoint.z;
    const Vector3 view{(viewportPoint.x * 2 - 1) * half.x * scale,
                       (viewportPoint.y * 2 - 1) * half.y * scale, viewportPoint.z};
    return CameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

}  // namespace engine
