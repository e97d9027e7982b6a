#include "engine/camerarig/CameraRigSystem.h"

#include <algorithm>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"

namespace engine {

CameraRigSystem::CameraRigSystem() {
    cameras_.reserve(16);
    brains_.reserve(4);
}

void CameraRigSystem::UpdateCameras() {
    // Those off the air keep up too, so that a cut or blend to one finds it settled.
    for (std::size_t i = 0; i < cameras_.size(); ++i)
        cameras_[i]->UpdateState();
    for (std::size_t i = 0; i < brains_.size(); ++i)
        brains_[i]->ManualUpdate();
}

void CameraRigSystem::Add(VirtualCamera& camera) {
    cameras_.push_back(&camera);
}

void CameraRigSystem::Remove(VirtualCamera& camera) {
    std::erase(cameras_, &camera);
}

void CameraRigSystem::Add(CameraBrain& brain) {
    brains_.push_back(&brain);
}

void CameraRigSystem::Remove(CameraBrain& brain) {
    std::erase(brains_, &brain);
}

}  // namespace engine
