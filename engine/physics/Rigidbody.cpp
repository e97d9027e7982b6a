/*
 * Sends velocities, forces and torques either to the physics world or to values held in the
 * component. The choice hangs on entry_: while it is null, the pending fields take what callers
 * set or add. A kinematic body keeps its velocities there even with an entry, and drops forces and
 * torques. The methods dereference world_ on the strength of entry_ alone, so an entry must not
 * outlive the world_ pointer that OnDisable clears.
 */
#include "engine/physics/Rigidbody.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RangedField.h"
#include "engine/scene/Transform.h"

namespace engine {

void Rigidbody::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
    world_ = nullptr;
}

void Rigidbody::Fields(FieldVisitor& visitor) {
    Component::Fields(visitor);
    constexpr float largest = std::numeric_limits<float>::max();
    RangedField(visitor, "mass", mass, 1e-7f, largest, "a mass above 0");
    visitor.Field("isKinematic", isKinematic);
    visitor.Field("useGravity", useGravity);
    RangedField(visitor, "drag", drag, 0.0f, largest, "a drag of 0 or more");
    RangedField(visitor, "angularDrag", angularDrag, 0.0f, largest, "a drag of 0 or more");
    visitor.Field("detectCollisions", detectCollisions);
}

Vector3 Rigidbody::Velocity() const {
    if (!entry_ || isKinematic) return pendingVelocity_;
    return world_->BodyVelocity(*this);
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!entry_ || isKinematic) {
        pendingVelocity_ = velocity;
        return;
    }
    world_->SetBodyVelocity(*this, velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
    if (!entry_ || isKinematic) return pendingAngularVelocity_;
    return world_->BodyAngularVelocity(*this);
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
    if (!entry_ || isKinematic) {
        pendingAngularVelocity_ = radiansPerSecond;
        return;
    }
    world_->SetBodyAngularVelocity(*this, radiansPerSecond);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    if (entry_) {
        world_->AddBodyForce(*this, force, mode);
        return;
    }
    // mass is a public field that code can set to 0 without passing through Fields, so the
    // division below falls back to 1. With mass 2, an Impulse of 10 adds 5 to the velocity and an
    // Acceleration of 3 adds 6 to the force.
    const float safeMass = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * safeMass;
            break;
        case ForceMode::Impulse:
            pendingVelocity_ += force / safeMass;
            break;
        case ForceMode::VelocityChange:
            pendingVelocity_ += force;
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    if (entry_) {
        world_->AddBodyTorque(*this, torque, mode);
        return;
    }
    // Before the body exists its inertia is unknown: impulses count as velocity changes.
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            // The mode is not stored: once summed, an Acceleration can't be told from a Force.
            pendingTorque_ += torque;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            pendingAngularVelocity_ += torque;
            break;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    // With an entry the flag is left to the world: setting it here first would make Velocity read
    // the pending value before the body has switched.
    if (entry_) {
        world_->SetBodyKinematic(*this, kinematic);
    } else {
        isKinematic = kinematic;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    // Only the Transform is written, so this works without an entry too; a body in the world
    // watches its Transform.
    GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    return entry_ && world_->BodySleeping(*this);
}

void Rigidbody::WakeUp() {
    if (entry_) world_->WakeBody(*this);
}

RB_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody");

}  // namespace engine
