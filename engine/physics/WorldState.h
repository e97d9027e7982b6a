#pragma once

// The Bullet side of a PhysicsWorld, shared by the physics sources only: nothing outside
// engine/physics includes this file, so Bullet's headers stay out of the engine's interface.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/math/Matrix4x4.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine::physics_detail {

/// Bit b of entry a: layers a and b collide.
using LayerMatrix = std::array<std::uint32_t, 32>;

enum ProxyFlag : int { kHasBody = 1, kDynamic = 2, kTrigger = 4, kDetect = 8 };

struct BodyEntry;
struct ColliderEntry;
struct WorldState;

/// The place in the world's moved lists of an entry not in them.
inline constexpr std::size_t kNotMoved = ~std::size_t{0};

/// The world's way into the components' bookkeeping.
struct Access {
    static ColliderEntry*& Entry(Collider& collider) { return collider.entry_; }
    static ColliderEntry* Entry(const Collider& collider) { return collider.entry_; }
    static PhysicsWorld*& World(Collider& collider) { return collider.world_; }
    static BodyEntry*& Entry(Rigidbody& body) { return body.entry_; }
    static BodyEntry* Entry(const Rigidbody& body) { return body.entry_; }
    static PhysicsWorld*& World(Rigidbody& body) { return body.world_; }
    static const PhysicsWorld* World(const Rigidbody& body) { return body.world_; }
    static Vector3& PendingVelocity(Rigidbody& body) { return body.pendingVelocity_; }
    static Vector3& PendingAngularVelocity(Rigidbody& body) { return body.pendingAngularVelocity_; }
    static Vector3& PendingForce(Rigidbody& body) { return body.pendingForce_; }
    static Vector3& PendingTorque(Rigidbody& body) { return body.pendingTorque_; }
};

/// What the pair filter and the queries read off a Bullet object, through its user pointer.
struct ProxyInfo {
    /// Of its colliders, as the last sync took them (the pair filter's view).
    std::uint32_t layers = 0;
    int flags = 0;
    const BodyEntry* body = nullptr;
    /// The collider with an object of its own; nullptr for a body's compound.
    const ColliderEntry* collider = nullptr;
};

/// A collider in the world. It watches its transform: when the pose goes stale the entry joins
/// the world's moved colliders, for the next sync to take.
struct ColliderEntry final : Transform::Watcher {
    WorldState* state = nullptr;
    Collider* collider = nullptr;
    const LayerMatrix* matrix = nullptr;
    BodyEntry* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    /// Static colliders and triggers have an object of their own; a body's solid colliders
    /// are children of its compound shape.
    std::unique_ptr<btCollisionObject> object;
    ProxyInfo proxy;
    ColliderShape desc;
    Vector3 scale = Vector3::One();
    Matrix4x4 world;
    /// Pose relative to the body, for a collider on a descendant of the body's object.
    Vector3 offsetPosition;
    Quaternion offsetRotation;
    int layer = 0;
    bool trigger = false;
    std::size_t index = 0;
    std::size_t movedAt = kNotMoved;

    void WorldPoseStale(Transform& transform) override;
};

/// A body in the world; it watches its transform as a collider does.
struct BodyEntry final : Transform::Watcher {
    WorldState* state = nullptr;
    Rigidbody* body = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    ProxyInfo proxy;
    std::vector<ColliderEntry*> colliders;
    std::vector<ColliderEntry*> triggers;
    Matrix4x4 world;
    Vector3 scale = Vector3::One();
    Vector3 preStepVelocity;
    int depth = 0;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0;
    bool kinematic = false;
    bool useGravity = true;
    bool detect = true;
    bool removing = false;
    bool rebuild = false;
    std::size_t index = 0;
    std::size_t movedAt = kNotMoved;

    void WorldPoseStale(Transform& transform) override;
};

/// The entry hears of its transform's moves from now on.
void BeginWatch(ColliderEntry& entry);
void BeginWatch(BodyEntry& entry);
/// Stops hearing, and leaves the moved list.
void EndWatch(ColliderEntry& entry);
void EndWatch(BodyEntry& entry);

/// A pair of colliders in contact, keyed by both handles (lower first).
struct ContactRecord {
    std::uint64_t lowKey = 0;
    std::uint64_t highKey = 0;
    ObjectHandle a, b;
    bool trigger = false;
    int count = 0;
    std::array<ContactPoint, 4> points{};  // normals face a
    Vector3 velocityA, velocityB;
    bool enter = true;
};

/// The pair filter: layers by the matrix, and the kinds of object that may touch at all.
struct PairFilter final : btOverlapFilterCallback {
    const LayerMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

bool LayersMeet(const LayerMatrix& matrix, std::uint32_t a, std::uint32_t b);
/// The collider a Bullet object stands for; `child` picks a compound's child.
ColliderEntry* EntryOf(const btCollisionObject* object, int child);
ColliderEntry* EntryOf(const btCollisionObjectWrapper* wrapper, int child);

/// After a step: finds the pairs that began or stopped touching and tells their listeners.
void ReportContacts(WorldState& state);

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& desc, Vector3 lossyScale,
                                            const Collider& collider);
/// Takes the object out of the broadphase and back, so that its pairs are judged again.
void Readd(btDiscreteDynamicsWorld& world, btCollisionObject* object);
/// The pose of a collider with its own object: the collider's centre, turned with its object.
btTransform OwnPose(const ColliderEntry& entry, const Transform& transform);
/// Takes the body's mass, kinematic state, gravity and damping, and its proxies' flags.
void ApplySettings(WorldState& state, BodyEntry& body);
/// Makes the body's compound from its solid colliders and puts it back in the world.
void RebuildBody(WorldState& state, BodyEntry& body);
/// The collider's pose relative to its body, from its world matrix.
void ReadOffset(ColliderEntry& entry, const BodyEntry& body);
/// Takes the collider out and puts it back, on the body it now belongs to.
void Reattach(WorldState& state, ColliderEntry& entry, const PhysicsWorld* world);
/// Takes the component's isKinematic. Turning dynamic starts from the Transform's pose and the
/// velocity set meanwhile.
void SwitchKinematic(WorldState& state, BodyEntry& body);

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline Vector3 MatrixPosition(const Matrix4x4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

/// What a query accepts: the layers of a mask, triggers or not.
struct QueryFilter {
    std::uint32_t mask = ~0u;
    bool hitTriggers = true;
    bool Accepts(const btCollisionObject* object) const;
    bool Accepts(const ColliderEntry& entry) const;
};

struct RawHit {
    ColliderEntry* entry = nullptr;
    float fraction = 0;
    btVector3 point;
    btVector3 normal;
};

struct RayQuery final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    bool all = false;
    std::vector<RawHit>* hits = nullptr;
    RawHit best;
    void Reset();
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override;
};

struct SweepQuery final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    bool all = false;
    std::vector<RawHit>* hits = nullptr;
    RawHit best;
    void Reset();
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorld) override;
};

struct OverlapQuery final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    float maxSeparation = 0;
    bool firstOnly = false;
    std::vector<ColliderEntry*>* found = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0,
                             int part0, int index0, const btCollisionObjectWrapper* wrapper1,
                             int part1, int index1) override;
};

struct WorldState {
    WorldState();
    ~WorldState();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btEmptyShape emptyShape;
    PairFilter filter;
    LayerMatrix matrix;
    Vector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<BodyEntry*> writeOrder;
    bool writeOrderDirty = false;
    /// Entries whose transforms moved since the last sync, in the order they moved; the slot
    /// of one that left the world meanwhile is null.
    std::vector<BodyEntry*> movedBodies;
    std::vector<ColliderEntry*> movedColliders;
    std::vector<BodyEntry*> rebuilds;
    std::uint64_t syncPasses = 0;
    std::uint64_t entriesSynced = 0;
    /// Something only a sync of everything takes (a step's, or after a layer matrix change).
    bool dirty = true;
    bool refilterAll = false;
    std::vector<btCollisionObject*> refilter;

    std::vector<ContactRecord> previous, current, events;
    std::vector<ObjectHandle> listeners;

    RayQuery rayQuery;
    SweepQuery sweepQuery;
    OverlapQuery overlapQuery;
    btSphereShape probeSphere{1.0f};
    btBoxShape probeBox{btVector3(1, 1, 1)};
    btCollisionObject probe;
    std::vector<RawHit> rawHits;
    std::vector<ColliderEntry*> found;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> overlaps;
};

}  // namespace engine::physics_detail
