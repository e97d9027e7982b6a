#pragma once

#include <cstdint>

#include "engine/camerarig/CameraState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

/// A camera position the rig can show, on an object of its own; while active it is a
/// candidate for the brains. It places itself at the follow target plus followOffset (world
/// axes, so the view does not swing when the target turns), damped, and turns to the lookAt
/// target plus lookAtOffset. Without a follow target it keeps its object's position, without
/// a lookAt target its object's rotation. Time is the scaled Time::DeltaTime.
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    /// From the follow target, in world axes.
    Vector3 followOffset{0, 0, 0};
    /// From the lookAt target, in world axes.
    Vector3 lookAtOffset{0, 0, 0};
    /// Seconds the position takes to catch up with the follow target (about); 0: at once.
    float damping = 0.3f;
    float fieldOfView = 60;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// False: the next update jumps to where it should be, without damping.
    void PreviousStateIsValid(bool valid) { previousValid_ = valid; }
    bool IsPreviousStateValid() const { return previousValid_; }
    void InvalidatePreviousState() { previousValid_ = false; }

    /// The pose and field of view of the last update, impulses included.
    const CameraState& State() const { return state_; }
    /// Brings State() up to date for this frame. Later calls in the same frame change nothing,
    /// unless the previous state was invalidated meanwhile.
    void UpdateState();
    /// Rank among activations: a later activation wins a priority tie.
    std::uint64_t ActivationOrder() const { return activationOrder_; }

private:
    CameraState state_;
    Vector3 dampedPosition_;
    Vector3 velocity_;
    std::uint64_t activationOrder_ = 0;
    std::uint64_t lastUpdateFrame_ = 0;
    bool updatedOnce_ = false;
    bool previousValid_ = false;
};

}  // namespace engine
