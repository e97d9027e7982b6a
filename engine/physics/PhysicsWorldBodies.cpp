// The world's side of Rigidbody's velocity, force and kinematic calls.
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldState.h"

namespace engine {

using namespace physics_detail;

// Needs a body registered in this world, as do the methods below: they use its entry directly.
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    return FromBt(Access::Entry(body)->rigid->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
    return FromBt(Access::Entry(body)->rigid->getAngularVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, Vector3 velocity) {
    btRigidBody& rigid = *Access::Entry(body)->rigid;
    rigid.setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would stay where it
    // is.
    rigid.activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& body, Vector3 velocity) {
    btRigidBody& rigid = *Access::Entry(body)->rigid;
    rigid.setAngularVelocity(ToBt(velocity));
    rigid.activate(true);
}

// Force and Acceleration add up in Bullet until the next step uses them; Impulse and
// VelocityChange alter the velocity at once.
void PhysicsWorld::AddBodyForce(Rigidbody& body, Vector3 force, ForceMode mode) {
    BodyEntry& entry = *Access::Entry(body);
    btRigidBody& rigid = *entry.rigid;
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // The step divides by the mass again, so it cancels out: an acceleration of 3 on a
            // mass of 4 is a force of 12, and 12 / 4 = 3.
            rigid.applyCentralForce(ToBt(force * entry.mass));
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(force));
            break;
    }
    rigid.activate(true);
}

void PhysicsWorld::AddBodyTorque(Rigidbody& body, Vector3 torque, ForceMode mode) {
    btRigidBody& rigid = *Access::Entry(body)->rigid;
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(ToBt(torque));
            break;
        // Inertia can differ by axis, so scaling by the mass would not cancel as it does for
        // forces; the velocity is changed directly instead.
        case ForceMode::Acceleration:
            // One step's worth of the acceleration, as forces act over one step.
            rigid.setAngularVelocity(rigid.getAngularVelocity() +
                                     ToBt(torque * Time::FixedDeltaTime()));
            break;
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBt(torque));
            break;
    }
    rigid.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& body) const {
    const BodyEntry& entry = *Access::Entry(body);
    // A kinematic body never counts as sleeping.
    return !entry.kinematic && !entry.rigid->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& body) {
    Access::Entry(body)->rigid->activate(true);
}

void PhysicsWorld::SetBodyKinematic(Rigidbody& body, bool kinematic) {
    BodyEntry& entry = *Access::Entry(body);
    body.isKinematic = kinematic;
    // Compared with the entry's copy, not the component's field, which code may already have
    // changed by itself.
    if (entry.kinematic != kinematic) SwitchKinematic(*state_, entry);
}

}  // namespace engine
