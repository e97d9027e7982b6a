#pragma once

#include "engine/animation/Animator.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Hangs its object (a bone) on a small damped spring, so that it lags behind its parent's
/// changes of motion and swings back: a bone carried at a steady speed sits at its pose, one
/// whose parent starts, stops or turns trails and overshoots it, and it settles when the parent
/// keeps still. Only the position lags; the rotation stays as posed.
///
/// It runs in LateTick right after the animators, on scaled time, and takes as its pose the
/// local position the bone was last given by anything else (the animator of this frame, or
/// code); the one it had when enabled until then. Disabling it puts the bone back at that pose.
/// A bone without a parent has nothing to lag behind and is left alone.
class JiggleBone : public Component {
public:
    static constexpr int TickOrder = Animator::TickOrder + 1;

    /// Pull back toward the pose: units per second squared for each unit of lag.
    float stiffness = 100;
    /// Drag on the bone's speed relative to its pose: per second. Twice the square root of
    /// stiffness stops the swing without overshoot; the defaults overshoot a little.
    float damping = 10;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateTick() override;

private:
    Vector3 pose_;      // the local position the bone is posed at
    Vector3 written_;   // the local position this last gave it
    Vector3 position_;  // the bone's world position on the spring
    Vector3 velocity_;
    Vector3 target_;  // the pose's world position in the last frame
    bool started_ = false;
};

}  // namespace engine
