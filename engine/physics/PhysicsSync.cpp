// Bringing the Bullet side up to date with the components: poses, shapes and settings.
#include <cmath>
#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Carries a body over to the component's new isKinematic value. The flag and the pose are set
// before RebuildBody, so that it finds both up to date.
void SwitchKinematic(WorldState& state, BodyEntry& body) {
    Rigidbody& component = *body.body;
    btRigidBody& rigid = *body.rigid;
    body.kinematic = component.isKinematic;
    const Transform& transform = component.GetTransform();
    body.world = transform.LocalToWorldMatrix();
    const btTransform pose(ToBt(transform.Rotation()), ToBt(MatrixPosition(body.world)));
    rigid.setWorldTransform(pose);
    // The interpolation pose is set too, or Bullet could derive motion from the old one.
    rigid.setInterpolationWorldTransform(pose);
    RebuildBody(state, body);
    if (!body.kinematic) {
        // Velocities kept on the component are handed to the body once, after the rebuild, then
        // zeroed so that a later switch does not apply them again.
        rigid.setLinearVelocity(ToBt(Access::PendingVelocity(component)));
        rigid.setAngularVelocity(ToBt(Access::PendingAngularVelocity(component)));
        rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
        rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
        Access::PendingVelocity(component) = Vector3::Zero();
        Access::PendingAngularVelocity(component) = Vector3::Zero();
        rigid.activate(true);
    }
}

namespace {

// movedAt is the entry's place in the list, so an entry already waiting is not added again however
// often it moves between syncs.
template <class Entry>
void JoinMoved(std::vector<Entry*>& moved, Entry& entry) {
    if (entry.movedAt != kNotMoved) return;
    entry.movedAt = moved.size();
    moved.push_back(&entry);
}

// The slot is emptied, not erased, because erasing would shift the entries behind it and spoil
// their movedAt. When Q leaves {P, Q, R} the list is {P, null, R} and R still finds itself at 2;
// readers skip the null.
template <class Entry>
void LeaveMoved(std::vector<Entry*>& moved, Entry& entry) {
    if (entry.movedAt != kNotMoved) moved[entry.movedAt] = nullptr;
    entry.movedAt = kNotMoved;
}

}  // namespace

void ColliderEntry::WorldPoseStale(Transform&) {
    JoinMoved(state->movedColliders, *this);
}

void BodyEntry::WorldPoseStale(Transform&) {
    JoinMoved(state->movedBodies, *this);
}

void BeginWatch(ColliderEntry& entry) {
    entry.collider->GetTransform().Watch(entry);
}

void BeginWatch(BodyEntry& entry) {
    entry.body->GetTransform().Watch(entry);
}

// An entry has to come through here before it goes away, or the transform and the moved list would
// keep pointing at it.
void EndWatch(ColliderEntry& entry) {
    entry.collider->GetTransform().Unwatch(entry);
    LeaveMoved(entry.state->movedColliders, entry);
}

void EndWatch(BodyEntry& entry) {
    entry.body->GetTransform().Unwatch(entry);
    LeaveMoved(entry.state->movedBodies, entry);
}

}  // namespace physics_detail

namespace {

// Offsets of a child collider closer than this to the last ones keep the compound as it is.
constexpr float kOffsetTolerance = 1e-5f;

// Compares bits: 0 and -0 count as different, which costs an extra update, and a matrix holding
// the same NaN counts as unchanged.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// The body's compound is made again at the end of this sync.
void MarkRebuild(WorldState& state, BodyEntry& body) {
    if (body.rebuild) return;
    body.rebuild = true;
    state.rebuilds.push_back(&body);
}

void SyncBodyPose(WorldState& state, BodyEntry& body) {
    Rigidbody& component = *body.body;
    if (component.isKinematic != body.kinematic) SwitchKinematic(state, body);
    if (component.mass != body.mass || component.drag != body.drag ||
        component.angularDrag != body.angularDrag || component.useGravity != body.useGravity) {
        body.mass = component.mass;
        body.drag = component.drag;
        body.angularDrag = component.angularDrag;
        body.useGravity = component.useGravity;
        ApplySettings(state, body);
    }
    if (component.detectCollisions != body.detect) {
        body.detect = component.detectCollisions;
        ApplySettings(state, body);
        // Existing pairs were judged under the old setting, so the body and its trigger objects
        // are sent through Refilter.
        state.refilter.push_back(body.rigid.get());
        for (ColliderEntry* trigger : body.triggers)
            state.refilter.push_back(trigger->object.get());
    }
    const Transform& transform = component.GetTransform();
    const Matrix4x4 world = transform.LocalToWorldMatrix();
    if (SameMatrix(world, body.world)) return;
    body.world = world;
    const Vector3 scale = transform.LossyScale();
    // A move alone keeps the compound; a new scale changes the shapes in it and needs a rebuild.
    if (scale != body.scale) {
        body.scale = scale;
        MarkRebuild(state, body);
    }
    const btTransform pose(ToBt(transform.Rotation()), ToBt(MatrixPosition(world)));
    btRigidBody& rigid = *body.rigid;
    rigid.setWorldTransform(pose);
    if (!body.kinematic) {
        // Placed by code: no motion to carry over from the old pose.
        rigid.setInterpolationWorldTransform(pose);
        rigid.activate(true);
    }
    // Refreshes the bounds at once, so queries find the body at its new place before the next
    // step.
    if (rigid.isInWorld()) state.world->updateSingleAabb(&rigid);
}

// Three kinds of entry meet here: a collider with its own Bullet object, one on the body's own
// scene object, and one on another object whose shape sits at an offset in the body's compound.
// The first is moved directly; the other two have no separate pose in Bullet and can only ask for
// a rebuild.
void SyncCollider(WorldState& state, ColliderEntry& entry, const PhysicsWorld* world) {
    Collider& collider = *entry.collider;
    if (collider.isTrigger != entry.trigger) {
        Reattach(state, entry, world);
        return;
    }
    const int layer = collider.Owner().Layer();
    if (layer != entry.layer) {
        entry.layer = layer;
        // A collider with its own object only needs its pairs judged again; one in a compound
        // shares the body's object, so the compound is rebuilt.
        if (entry.object) {
            entry.proxy.layers = 1u << layer;
            state.refilter.push_back(entry.object.get());
        } else if (entry.body) {
            MarkRebuild(state, *entry.body);
        }
    }
    const ColliderShape desc = collider.Shape();
    if (!entry.object) {
        if (!entry.body) return;
        BodyEntry& body = *entry.body;
        // Fixed to the body, this collider has no offset to watch; a new shape or scale is all
        // that matters. body.scale must be synced by now, hence bodies come first.
        if (&collider.Owner() == &body.body->Owner()) {
            if (!(desc == entry.desc) || !(body.scale == entry.scale)) {
                entry.desc = desc;
                entry.scale = body.scale;
                MarkRebuild(state, body);
            }
            return;
        }
        const Transform& transform = collider.GetTransform();
        const Matrix4x4 matrix = transform.LocalToWorldMatrix();
        if (SameMatrix(matrix, entry.world) && desc == entry.desc) return;
        entry.world = matrix;
        const Vector3 oldPosition = entry.offsetPosition;
        const Quaternion oldRotation = entry.offsetRotation;
        ReadOffset(entry, body);
        const Vector3 scale = transform.LossyScale();
        // A child carried along by its body has a new matrix but nearly the same offset, and the
        // compound stays. The dot product is taken without sign because q and -q are the same
        // rotation; the limit allows a turn of about 0.05 degrees.
        if (!(desc == entry.desc) || !(scale == entry.scale) ||
            (oldPosition - entry.offsetPosition).SqrMagnitude() >
                kOffsetTolerance * kOffsetTolerance ||
            std::fabs(Quaternion::Dot(oldRotation, entry.offsetRotation)) < 1.0f - 1e-7f) {
            entry.desc = desc;
            entry.scale = scale;
            MarkRebuild(state, body);
        }
        return;
    }
    const Transform& transform = collider.GetTransform();
    const Matrix4x4 matrix = transform.LocalToWorldMatrix();
    bool moved = !SameMatrix(matrix, entry.world);
    const Vector3 scale = moved ? transform.LossyScale() : entry.scale;
    if (!(desc == entry.desc) || !(scale == entry.scale)) {
        entry.desc = desc;
        entry.scale = scale;
        auto shape = MakeShape(desc, scale, collider);
        shape->setUserPointer(&entry);
        // The object takes the new shape before the assignment below frees the old one.
        entry.object->setCollisionShape(shape.get());
        entry.shape = std::move(shape);
        // A new shape changes the bounds even where the matrix did not, so the update below must
        // run.
        moved = true;
    }
    if (!moved) return;
    entry.world = matrix;
    entry.object->setWorldTransform(OwnPose(entry, transform));
    state.world->updateSingleAabb(entry.object.get());
}

// Every collider and body: their transforms and every setting that no transform shows.
void SyncAll(WorldState& state, const PhysicsWorld* world) {
    for (auto& body : state.bodies)
        SyncBodyPose(state, *body);
    for (std::size_t i = 0; i < state.colliders.size(); ++i) {
        SyncCollider(state, *state.colliders[i], world);
    }
    state.entriesSynced += state.bodies.size() + state.colliders.size();
}

// Once its pose is taken, an entry hears of the next move of its transform.
template <class Entry>
void Forget(Entry& entry, const Transform& transform) {
    entry.movedAt = kNotMoved;
    // A read arms the transform's watch again; the sync read it already unless the entry had
    // no pose of its own to take.
    transform.LocalToWorldMatrix();
}

// The colliders and bodies on transforms that moved since the last sync.
void SyncMoved(WorldState& state, const PhysicsWorld* world) {
    // Bodies first: a collider on a body's object takes the body's new scale.
    for (BodyEntry* body : state.movedBodies) {
        if (!body) continue;
        SyncBodyPose(state, *body);
        Forget(*body, body->body->GetTransform());
        ++state.entriesSynced;
    }
    for (ColliderEntry* entry : state.movedColliders) {
        if (!entry) continue;
        SyncCollider(state, *entry, world);
        Forget(*entry, entry->collider->GetTransform());
        ++state.entriesSynced;
    }
    state.movedBodies.clear();
    state.movedColliders.clear();
}

// After a full sync the waiting entries need no second look, but each must have movedAt reset:
// JoinMoved would refuse an entry that still seems queued.
void ForgetMoved(WorldState& state) {
    for (BodyEntry* body : state.movedBodies) {
        if (body) Forget(*body, body->body->GetTransform());
    }
    for (ColliderEntry* entry : state.movedColliders) {
        if (entry) Forget(*entry, entry->collider->GetTransform());
    }
    state.movedBodies.clear();
    state.movedColliders.clear();
}

void RebuildMarked(WorldState& state) {
    for (BodyEntry* body : state.rebuilds) {
        if (!body->rebuild) continue;
        // The old compound points at the old shapes until the new one replaces it.
        std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
        for (ColliderEntry* entry : body->colliders) {
            // Each shape in the compound is made afresh from its current transform, not just the
            // one that changed.
            const Transform& transform = entry->collider->GetTransform();
            entry->world = transform.LocalToWorldMatrix();
            entry->scale = transform.LossyScale();
            entry->desc = entry->collider->Shape();
            ReadOffset(*entry, *body);
            oldShapes.push_back(std::move(entry->shape));
            entry->shape = MakeShape(entry->desc, entry->scale, *entry->collider);
            entry->shape->setUserPointer(entry);
        }
        RebuildBody(state, *body);
    }
    state.rebuilds.clear();
}

// Objects whose pairs must be judged again leave the broadphase and come back.
void Refilter(WorldState& state) {
    // The full list takes in every object, so what was queued singly is dropped first.
    if (state.refilterAll) {
        state.refilterAll = false;
        state.refilter.clear();
        for (auto& entry : state.colliders) {
            if (entry->object) state.refilter.push_back(entry->object.get());
        }
        for (auto& body : state.bodies)
            state.refilter.push_back(body->rigid.get());
    }
    for (btCollisionObject* object : state.refilter) {
        if (object && object->getBroadphaseHandle()) Readd(*state.world, object);
    }
    state.refilter.clear();
}

}  // namespace

void PhysicsWorld::SyncTransforms() {
    WorldState& state = *state_;
    // A dirty state visits everything; otherwise only moved entries are visited, so a changed
    // setting on a component that has not moved waits for a dirty pass. With neither, the call
    // returns at once, which lets each query begin with it cheaply.
    if (state.dirty) {
        SyncAll(state, this);
        ForgetMoved(state);
    } else if (!state.movedBodies.empty() || !state.movedColliders.empty()) {
        SyncMoved(state, this);
    } else {
        return;
    }
    ++state.syncPasses;
    RebuildMarked(state);
    Refilter(state);
    state.dirty = false;
}

// Calls that found nothing to do are not counted.
std::uint64_t PhysicsWorld::SyncPasses() const {
    return state_->syncPasses;
}
std::uint64_t PhysicsWorld::EntriesSynced() const {
    return state_->entriesSynced;
}

}  // namespace engine
