#pragma once

#include "engine/data/EnumNames.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
struct Access;
}  // namespace physics_detail

/// How AddForce and AddTorque read their vector: a force over the next step (scaled by mass
/// or not), or an instant change (scaled by mass or not).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <>
struct EnumNames<ForceMode> {
    static constexpr EnumName<ForceMode> values[] = {{"Force", ForceMode::Force},
                                                     {"Acceleration", ForceMode::Acceleration},
                                                     {"Impulse", ForceMode::Impulse},
                                                     {"VelocityChange", ForceMode::VelocityChange}};
};

/// One simulated body: its object's colliders and those of descendants without a body of their
/// own. A dynamic body moves its Transform after each physics step; a kinematic one follows
/// its Transform (set by code, or by MovePosition/MoveRotation) and pushes dynamic ones.
/// The centre of mass is the object's origin. Velocities are in units and radians per second.
class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    /// Linear damping per second: speed falls by about drag * speed per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    /// Off: no contacts and no triggers for this body's colliders (queries still find them).
    bool detectCollisions = true;

    /// Kinematic bodies (and bodies not yet in a world) report the velocity last set.
    Vector3 Velocity() const;
    /// Wakes the body. Kept while kinematic and taken when the body turns dynamic.
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    /// Ignored while kinematic. Force and Acceleration act over the next physics step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Ignored while kinematic. Acceleration and VelocityChange ignore the inertia.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    /// Switches now. Turning dynamic keeps the Transform's pose and takes the velocity set.
    void SetKinematic(bool kinematic);
    /// Moves the Transform: a kinematic body goes there in the next step (pushing what is in
    /// the way); a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& visitor) override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyEntry* entry_ = nullptr;
    // Held until the body is in a world, or while it is kinematic.
    Vector3 pendingVelocity_;
    Vector3 pendingAngularVelocity_;
    Vector3 pendingForce_;
    Vector3 pendingTorque_;
};

}  // namespace engine
