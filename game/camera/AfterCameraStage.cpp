/*
 * Calls its clients once the camera rig, which Of requests first, has run. Clients are held as
 * plain pointers, so each must be removed before it is destroyed.
 */
#include "game/camera/AfterCameraStage.h"

#include <algorithm>

#include "engine/camerarig/CameraRigSystem.h"
#include "engine/core/Engine.h"

namespace Kelvo::Rankbrawl {

AfterCameraStage& AfterCameraStage::Of(engine::Engine& engine) {
    // Systems run in the order they were added.
    engine.Service<engine::CameraRigSystem>();
    return engine.Service<AfterCameraStage>();
}

void AfterCameraStage::Add(Client& client) {
    clients_.push_back(&client);
}

void AfterCameraStage::Remove(Client& client) {
    std::erase(clients_, &client);
}

void AfterCameraStage::UpdateCameras() {
    // Indexing stays valid if a client adds another during the pass.
    for (std::size_t i = 0; i < clients_.size(); ++i)
        clients_[i]->AfterCameras();
}

}  // namespace Kelvo::Rankbrawl
