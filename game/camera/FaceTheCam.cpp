/*
 * Takes part in the after-camera stage while enabled, and there turns its object to the main
 * camera's forward direction.
 */
#include "game/camera/FaceTheCam.h"

#include "engine/core/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::FaceTheCam, "FaceTheCam");

void FaceTheCam::Begin() {
    mainCamera = engine::Camera::Main();
}

void FaceTheCam::OnEnable() {
    engine::AfterCameraStage::Of(engine::Engine::Current()).Add(*this);
}

void FaceTheCam::OnDisable() {
    // The stage is looked up, not created, just to leave it.
    if (auto* stage = engine::Engine::Current().FindService<engine::AfterCameraStage>())
        stage->Remove(*this);
}

void FaceTheCam::AfterCameras() {
    // Retries when Begin found no camera; until there is one, the rotation stays unchanged.
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (!mainCamera) return;
    GetTransform().SetRotation(engine::Quaternion::LookRotation(
        mainCamera->GetTransform().Forward(), engine::Vector3::Up()));
}

}  // namespace Kelvo::Rankbrawl
