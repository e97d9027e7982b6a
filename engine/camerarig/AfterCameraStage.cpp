/*
 * Calls registered clients back during the camera step of a frame. Clients obtain the stage
 * through Of, which settles its place behind the rig, and then add themselves. The list holds
 * plain pointers it does not own, so a client must call Remove before it is destroyed.
 */
#include "engine/camerarig/AfterCameraStage.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/camerarig/CameraRigSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AfterCameraStage& AfterCameraStage::Of(Engine& engine) {
    // Systems run in the order they were added.
    engine.Service<CameraRigSystem>();
    return engine.Service<AfterCameraStage>();
}

void AfterCameraStage::Add(Client& client) {
    clients_.push_back(&client);
}

void AfterCameraStage::Remove(Client& client) {
    std::erase(clients_, &client);
}

void AfterCameraStage::UpdateCameras() {
    // Indexing: a client may add or remove clients while it runs.
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        // The size is read again on each turn, so a client added by a callback still runs in this
        // pass.
        Client* client = clients_[i];
        try {
            client->AfterCameras();
        } catch (const std::exception& error) {
            Log::Error(std::string("AfterCameras of ") + typeid(*client).name() +
                       " failed: " + error.what());
        } catch (...) {
            Log::Error(std::string("AfterCameras of ") + typeid(*client).name() +
                       " failed: unknown exception");
        }
    }
}

}  // namespace engine
