/*
 * Computes a camera's pose for the frame from its own transform, an optional follow target and an
 * optional lookAt target. OnEnable joins the rig with a new activation rank, and OnDisable leaves
 * it. UpdateState settles the position, then the rotation, writes both back to the object, and
 * publishes the state, adding the impulse offset last. dampedPosition_ and velocity_ carry the
 * smoothing between updates, and previousValid_ says whether they may be used.
 */
#include "engine/camerarig/VirtualCamera.h"

#include "engine/camerarig/CameraRigSystem.h"
#include "engine/camerarig/ImpulseListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

RB_REGISTER_COMPONENT(VirtualCamera, "VirtualCamera");
RB_REGISTER_METHOD(&VirtualCamera::InvalidatePreviousState,
                   "VirtualCamera.InvalidatePreviousState");

void VirtualCamera::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("priority", priority);
    v.Field("follow", follow);
    v.Field("lookAt", lookAt);
    v.Field("followOffset", followOffset);
    v.Field("lookAtOffset", lookAtOffset);
    v.Field("damping", damping);
    v.Field("fieldOfView", fieldOfView);
}

void VirtualCamera::OnEnable() {
    CameraRigSystem& rig = Engine::Current().Service<CameraRigSystem>();
    activationOrder_ = rig.NextActivation();
    rig.Add(*this);
    // Back from being off, it starts where it should be, not from where it was left.
    previousValid_ = false;
    updatedOnce_ = false;
}

void VirtualCamera::OnDisable() {
    Engine::Current().Service<CameraRigSystem>().Remove(*this);
}

void VirtualCamera::UpdateState() {
    const std::uint64_t frame = Time::FrameCount();
    const bool sameFrame = updatedOnce_ && lastUpdateFrame_ == frame;
    // A second pass in one frame happens only after an invalidation, and then it jumps instead of
    // damping.
    if (sameFrame && previousValid_) return;
    const float deltaTime = sameFrame ? 0.0f : Time::DeltaTime();
    lastUpdateFrame_ = frame;
    updatedOnce_ = true;

    Transform& own = GetTransform();
    const Transform* followed = follow.Get();
    const Vector3 desired = followed ? followed->Position() + followOffset : own.Position();
    // A jump also clears the velocity, or the next damped update would start with the speed of the
    // old movement.
    if (!previousValid_ || damping <= 0 || !followed) {
        dampedPosition_ = desired;
        velocity_ = Vector3::Zero();
    } else {
        dampedPosition_ =
            Vector3::SmoothDamp(dampedPosition_, desired, velocity_, damping, deltaTime);
    }
    previousValid_ = true;

    Quaternion rotation = own.Rotation();
    if (const Transform* target = lookAt.Get()) {
        // Aimed from the damped position, so the view holds its target while the camera lags.
        // Closer than about 0.00001 units (1e-10 squared) there is no usable direction, and the
        // object's rotation stays.
        const Vector3 direction = target->Position() + lookAtOffset - dampedPosition_;
        if (direction.SqrMagnitude() > 1e-10f) rotation = Quaternion::LookRotation(direction);
    }
    if (followed || lookAt) own.SetPositionAndRotation(dampedPosition_, rotation);

    state_.position = dampedPosition_;
    state_.rotation = rotation;
    state_.fieldOfView = fieldOfView;
    // The shake moves the view only; the object and the damping stay where they are.
    if (const ImpulseListener* listener = Get<ImpulseListener>();
        listener && listener->IsActiveAndEnabled()) {
        state_.position += listener->Offset(dampedPosition_);
    }
}

}  // namespace engine
