#pragma once

#include "engine/camerarig/AfterCameraStage.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Keeps a billboard parallel to the image plane: it faces the way the camera looks, not
/// towards the camera's position. It turns after the camera rig has placed the camera, so it
/// uses the camera's final pose of the frame.
class FaceTheCam : public engine::Component, private engine::AfterCameraStage::Client {
public:
    /// The scene's main camera, taken when the component begins.
    engine::Ref<engine::Camera> mainCamera;

    void Begin() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AfterCameras() override;
};

}  // namespace Kelvo::Rankbrawl
