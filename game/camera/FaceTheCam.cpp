#include "game/camera/FaceTheCam.h"

#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::FaceTheCam, "FaceTheCam");

void FaceTheCam::Begin() {
    mainCamera = engine::Camera::Main();
}

void FaceTheCam::LateTick() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (!mainCamera) return;
    GetTransform().SetRotation(engine::Quaternion::LookRotation(
        mainCamera->GetTransform().Forward(), engine::Vector3::Up()));
}

}  // namespace Kelvo::Rankbrawl
