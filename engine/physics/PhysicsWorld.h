#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldState;
}

/// The engine's rigid-body world: get it with Engine::Current().Service<PhysicsWorld>().
/// Colliders and bodies join it while they are enabled. Each fixed step (after the PhysicsTick
/// hooks) it takes the poses of kinematic bodies and of colliders moved by code, simulates one
/// step, writes the dynamic bodies' poses to their Transforms, then reports contacts.
///
/// Contacts need a dynamic body on one side (kinematic and static colliders touch nothing but
/// triggers), a trigger with a body on one side, or two colliders of layers that collide.
///
/// Syncs: each step takes every collider and body, with every setting (shape, trigger, layer,
/// mass...). Between steps, a query first takes the colliders and bodies whose transforms (or
/// an ancestor) moved since the last sync, and only those: their transforms tell the world
/// when they move, so a move costs the same however many colliders stand still. Queries read
/// each collider's layer as it is when they run; contacts take a layer change at the next step.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    /// Everything collides by default; the matrix is symmetric.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    /// Whether queries find triggers when they ask for QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers = true;

    void FixedStep(float fixedDeltaTime) override;

    /// Brings the colliders and bodies whose transforms moved since the last sync up to date
    /// now. Queries call it themselves.
    void SyncTransforms();
    /// Syncs so far that had something to take: every step's, and a query's after a move.
    std::uint64_t SyncPasses() const;
    /// Colliders and bodies looked at by those syncs, one count each time.
    std::uint64_t EntriesSynced() const;
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;

    /// What a query sweeps or overlaps (Physics builds these).
    struct CastShape {
        enum class Kind { Ray, Sphere, Box } kind = Kind::Ray;
        float radius = 0;
        Vector3 halfExtents;
        Quaternion orientation;
    };

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Physics;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    Rigidbody* AttachedBodyOf(const Collider& collider) const;
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Rigidbody's operations on its Bullet body (the body is in this world).
    Vector3 BodyVelocity(const Rigidbody& body) const;
    Vector3 BodyAngularVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, Vector3 velocity);
    void SetBodyAngularVelocity(Rigidbody& body, Vector3 velocity);
    void AddBodyForce(Rigidbody& body, Vector3 force, ForceMode mode);
    void AddBodyTorque(Rigidbody& body, Vector3 torque, ForceMode mode);
    void SetBodyKinematic(Rigidbody& body, bool kinematic);
    bool BodySleeping(const Rigidbody& body) const;
    void WakeBody(Rigidbody& body);

    // Queries, for Physics. Results live in the world's buffers until the next query.
    bool CastClosest(const CastShape& shape, Vector3 origin, Vector3 direction, float maxDistance,
                     int layerMask, QueryTriggerInteraction triggers, RaycastHit& hit);
    const std::vector<RaycastHit>& CastAll(const CastShape& shape, Vector3 origin,
                                           Vector3 direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers);
    /// With firstOnly, stops at the first collider found.
    const std::vector<Collider*>& Overlap(const CastShape& shape, Vector3 center, int layerMask,
                                          QueryTriggerInteraction triggers, bool firstOnly);

    std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
