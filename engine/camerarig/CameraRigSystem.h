#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

/// Runs the camera rig at the camera stage of each frame, after LateTick: every active
/// virtual camera updates, then every brain places its camera. One per engine.
class CameraRigSystem final : public EngineSystem {
public:
    CameraRigSystem();

    void UpdateCameras() override;

    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);

    /// The active virtual cameras, in the order they were enabled.
    const std::vector<VirtualCamera*>& VirtualCameras() const { return cameras_; }
    /// The active brains, in the order they were enabled.
    const std::vector<CameraBrain*>& Brains() const { return brains_; }
    std::uint64_t NextActivation() { return ++activations_; }

private:
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::uint64_t activations_ = 0;
};

}  // namespace engine
