/*
 * Joins the after-camera stage while enabled, and there builds the light's rotation from the
 * camera's flattened forward direction and a fixed offset.
 */
#include "game/camera/MainLight.h"

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::MainLight, "MainLight");

void MainLight::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("rotationOffset", rotationOffset);
}

void MainLight::OnCreate() {
    mainCamera = engine::Camera::Main();
}

void MainLight::OnEnable() {
    engine::AfterCameraStage::Of(engine::Engine::Current()).Add(*this);
}

void MainLight::OnDisable() {
    if (auto* stage = engine::Engine::Current().FindService<engine::AfterCameraStage>())
        stage->Remove(*this);
}

void MainLight::AfterCameras() {
    // A light created before the camera picks it up once there is one.
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (!mainCamera) return;
    engine::Vector3 heading = mainCamera->GetTransform().Forward();
    // Dropping the height keeps the camera's pitch out of the light: a forward of (0.6, -0.8, 0)
    // gives the heading (1, 0, 0) once normalized.
    heading.y = 0;
    const engine::Quaternion headingRotation =
        engine::Quaternion::LookRotation(heading.Normalized(), engine::Vector3::Up());
    const engine::Quaternion offset = engine::Quaternion::Euler(rotationOffset);
    // The order matters: the offset is applied within the heading's frame, not about the world's
    // axes.
    GetTransform().SetRotation(headingRotation * offset);
}

}  // namespace Kelvo::Rankbrawl
