#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {
class Engine;
}

namespace Kelvo::Rankbrawl {

/// Runs what turns with the camera once the camera rig has placed the cameras for the frame:
/// the rig moves the main camera after LateTick, so a LateTick would see last frame's pose.
class AfterCameraStage final : public engine::EngineSystem {
public:
    /// Something that reads the camera's final pose of the frame.
    class Client {
    public:
        virtual void AfterCameras() = 0;

    protected:
        ~Client() = default;
    };

    /// The engine's stage; its camera rig is made first, so the stage runs after the rig.
    static AfterCameraStage& Of(engine::Engine& engine);

    /// Clients run in the order they were added.
    void Add(Client& client);
    void Remove(Client& client);
    void UpdateCameras() override;

private:
    std::vector<Client*> clients_;
};

}  // namespace Kelvo::Rankbrawl
