#pragma once

#include "engine/camerarig/AfterCameraStage.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Turns the light with the camera's horizontal heading, so the light falls on the scene from
/// the same side of the picture whichever way the camera looks. It turns after the camera rig
/// has placed the camera, so it uses the camera's final pose of the frame.
class MainLight : public engine::Component, private engine::AfterCameraStage::Client {
public:
    /// Euler degrees: the light's rotation in the frame of the camera's heading.
    engine::Vector3 rotationOffset{0, 0, 0};
    /// The scene's main camera, taken when the light is created.
    engine::Ref<engine::Camera> mainCamera;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AfterCameras() override;
};

}  // namespace Kelvo::Rankbrawl
