#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

/// Runs what needs the cameras' final pose of the frame once the camera rig has placed them:
/// the rig moves the cameras after LateTick, so a LateTick would see last frame's pose (a light
/// that turns with the camera, billboards, a screenshot).
class AfterCameraStage final : public EngineSystem {
public:
    /// Something that reads the cameras' final pose of the frame.
    class Client {
    public:
        virtual void AfterCameras() = 0;

    protected:
        ~Client() = default;
    };

    /// The engine's stage; its camera rig is made first, so the stage runs after the rig.
    static AfterCameraStage& Of(Engine& engine);

    /// Clients run in the order they were added; one that throws is logged and the rest run.
    void Add(Client& client);
    void Remove(Client& client);
    void UpdateCameras() override;

private:
    std::vector<Client*> clients_;
};

}  // namespace engine
