#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A view of the world: the camera looks along its object's +z with +y up.
///
/// Screen points are in pixels with the origin at the bottom-left corner and y going up;
/// viewport points run 0..1 the same way. In both, z is the distance in front of the camera
/// along its forward axis. View space (WorldToCameraMatrix) keeps the engine's left-handed
/// axes: +z ahead, +y up, +x right.
class Camera : public Component {
public:
    /// Vertical, in degrees, for a perspective camera.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    /// Half the height of the view, in world units, for an orthographic camera.
    float orthographicSize = 5;
    /// Cameras draw in increasing depth.
    float depth = 0;
    /// The layers drawn, one bit per layer.
    int cullingMask = -1;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Main() picks among the cameras that have this set.
    bool isMain = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The live camera with isMain set that was created first; nullptr when there is none.
    static Camera* Main();
    /// Every live camera, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    /// Renders to a target of its own size instead of the screen; (0, 0) is the screen again.
    void SetTargetSize(int width, int height);
    /// The size set by SetTargetSize; (0, 0) while the camera renders to the screen.
    int TargetWidth() const { return targetWidth_; }
    int TargetHeight() const { return targetHeight_; }
    int PixelWidth() const;
    int PixelHeight() const;
    /// Width over height of what the camera renders to.
    float Aspect() const;

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;

    /// The ray from the near plane through a screen point (z is not used).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;

    /// What is wrong with the fields (near plane, far plane, field of view, size); empty when
    /// they are sound. A camera with a problem logs it once enabled and uses safe values.
    std::string Problem() const;

private:
    struct Lens {
        float near, far, fov, size;
    };
    Lens SafeLens() const;
    /// Half the view's width and height at distance 1 (perspective) or in world units (ortho).
    Vector2 HalfExtents() const;

    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace engine
