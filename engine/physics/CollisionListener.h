#pragma once

#include <array>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    /// From the other collider towards this one.
    Vector3 normal;
    /// Negative while the two overlap.
    float separation = 0;
};

/// A contact as seen from one side: `collider` and `rigidbody` are the other side's.
struct Collision {
    Collider* collider = nullptr;
    /// nullptr when the other collider is static.
    Rigidbody* rigidbody = nullptr;
    std::array<ContactPoint, 4> contacts{};
    /// 0 on exit.
    int contactCount = 0;
    /// This side's velocity minus the other's, as they were before the step that made contact.
    Vector3 relativeVelocity;

    Vector3 Point() const { return contactCount > 0 ? contacts[0].point : Vector3::Zero(); }
    Vector3 Normal() const { return contactCount > 0 ? contacts[0].normal : Vector3::Zero(); }
};

/// Mixed into a component to hear about the contacts of its object's colliders, and for a
/// Rigidbody's object, of every collider of that body. Enter comes once when a contact begins
/// and Exit once when it ends, after the physics step. When one side is disabled the other
/// side still gets its Exit at the next step; when one side is destroyed the Exit is skipped.
/// Disabled listener components hear nothing.
class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace engine
