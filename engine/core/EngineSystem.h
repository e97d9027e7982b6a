#pragma once

namespace engine {

/// A platform service that takes part in the frame (input, physics, tweens, camera rig,
/// rendering). Each stage is called in the frame's order; the defaults do nothing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Stage 1: read the platform's events.
    virtual void PollInput() {}
    /// Stage 2, once per fixed step after the PhysicsTick hooks: simulate, report contacts.
    virtual void FixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// Stage 5, after the routines.
    virtual void AfterRoutines() {}
    /// Stage 7, after LateTick.
    virtual void UpdateCameras() {}
    /// Stage 8.
    virtual void Render() {}
};

}  // namespace engine
