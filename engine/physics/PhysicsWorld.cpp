/*
 * Mirrors the scene's colliders and bodies in a Bullet world and steps it. A solid collider under
 * a body becomes a child shape of that body's compound; a static collider or a trigger gets a
 * collision object of its own. Attach makes that choice and Detach undoes it, while RebuildBody
 * and ApplySettings carry the result and the body's settings into Bullet. Shapes point back to
 * their ColliderEntry and collision objects to a ProxyInfo, which is how the pair filters read
 * layers and flags. FixedStep syncs, simulates, writes poses back and then reports contacts, in
 * that order.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using namespace physics_detail;

namespace {

// Surfaces multiply their friction: two default surfaces give 0.6.
constexpr float kFriction = 0.7746f;
// Bullet's margin, smaller on small boxes so that they keep their size.
constexpr float kBoxMargin = 0.04f;
// Floor for half extents and radii, so that a zero size or scale still gives a shape with some
// volume.
constexpr float kSmallest = 1e-4f;
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Layer test for single children. PairFilter sees a compound only as the union of its children's
// layers, so a body with children on layers 3 and 5 passes against layer 0 if either meets it; the
// child that does not is turned away here. A shape without an entry is let through.
bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* entryA = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* entryB = static_cast<const ColliderEntry*>(b->getUserPointer());
    if (!entryA || !entryB) return true;
    return ((*entryA->matrix)[entryA->layer] >> entryB->layer) & 1u;
}

// Counts the ancestors, so a root object has depth 0.
int DepthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.Parent(); o; o = o->Parent())
        ++depth;
    return depth;
}

// A child's pose inside its body's compound.
btTransform ChildPose(const ColliderEntry& entry) {
    // The scale keeps its sign here, unlike in MakeShape: a center of 2 under a scale of -3 lands
    // at -6, so a mirrored object has its collider on the mirrored side.
    const Vector3 center = Vector3::Scale(entry.desc.center, entry.scale);
    return btTransform(ToBt(entry.offsetRotation),
                       ToBt(entry.offsetPosition + entry.offsetRotation * center));
}

}  // namespace

namespace physics_detail {

// Builds the shape at its final world size, because the poses given to Bullet carry no scale.
// Signs are dropped, since a mirrored size is still the same size. The center is not part of the
// shape; ChildPose and OwnPose add it.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& desc, Vector3 lossyScale,
                                            const Collider& collider) {
    const Vector3 scale = Abs(lossyScale);
    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 half = Vector3::Scale(Abs(desc.size), scale) * 0.5f;
            half = Vector3::Max(half, Vector3(kSmallest, kSmallest, kSmallest));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Half extents of (1, 0.05, 1) give min(0.04, 0.2 * 0.05) = 0.01. The full margin
            // applies once the smallest half extent reaches 0.2.
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2,
            // 3) gives 1.5.
            float radius = std::fabs(desc.radius) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(radius, kSmallest));
        }
        case ColliderShape::Kind::Capsule: {
            int axis = desc.direction;
            // The axis indexes the scale below, so it must be 0, 1 or 2 from here on.
            if (axis < 0 || axis > 2) {
                Log::Error("CapsuleCollider on '" + collider.Owner().Name() + "': direction " +
                           std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); using y");
                axis = 1;
            }
            // The two other axes set the radius and the capsule's own axis sets the height. Bullet
            // wants the length between the cap centers, not the full height. With direction 1,
            // radius 0.5, height 2 and scale (1, 3, 2), the radius is 1, the height 6 and the
            // length between 4. A height below two radii leaves 0, which is a sphere.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(desc.radius) * across, kSmallest);
            const float height = std::fabs(desc.height) * scale[axis];
            const float between = std::max(0.0f, height - 2.0f * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, between);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, between);
            return std::make_unique<btCapsuleShape>(radius, between);
        }
    }
    return nullptr;
}

// Taking the object out drops its broadphase pairs and putting it back makes Bullet look for them
// afresh, so PairFilter judges them with the current flags and layers. Dynamic bodies are also
// woken, since what they rest on may no longer hold them.
void Readd(btDiscreteDynamicsWorld& world, btCollisionObject* object) {
    if (auto* rigid = btRigidBody::upcast(object)) {
        world.removeRigidBody(rigid);
        world.addRigidBody(rigid);
        if (!rigid->isStaticOrKinematicObject()) rigid->activate(true);
    } else {
        world.removeCollisionObject(object);
        world.addCollisionObject(object);
    }
}

// World pose of a collider that has its own object. The position comes from entry.world, so that
// matrix must be refreshed before the call.
btTransform OwnPose(const ColliderEntry& entry, const Transform& transform) {
    const Quaternion rotation = transform.Rotation();
    const Vector3 center = Vector3::Scale(entry.desc.center, entry.scale);
    return btTransform(ToBt(rotation), ToBt(MatrixPosition(entry.world) + rotation * center));
}

// Walks the set bits of a, clearing the lowest each time: 0b1010 tests rows 1 and 3 against b.
// Reading only a's rows is enough because the matrix is symmetric. An empty mask meets nothing,
// which keeps a body without colliders out of all pairs.
bool LayersMeet(const LayerMatrix& matrix, std::uint32_t a, std::uint32_t b) {
    for (std::uint32_t bits = a; bits; bits &= bits - 1) {
        if (matrix[static_cast<std::size_t>(__builtin_ctz(bits))] & b) return true;
    }
    return false;
}

// Bullet asks this before it keeps an overlapping pair. Both sides need a ProxyInfo and detection
// switched on, and colliders of one body never meet each other.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* info0 = static_cast<const ProxyInfo*>(object0->getUserPointer());
    const auto* info1 = static_cast<const ProxyInfo*>(object1->getUserPointer());
    if (!info0 || !info1) return false;
    if (!(info0->flags & kDetect) || !(info1->flags & kDetect)) return false;
    if (info0->body && info0->body == info1->body) return false;
    const int either = info0->flags | info1->flags;
    // A pair needs a dynamic body, or a trigger together with a body on either side. A kinematic
    // body against a static collider is refused, while a kinematic body's trigger against that
    // same collider passes.
    if (!(either & kDynamic) && !((either & kTrigger) && (either & kHasBody))) return false;
    return LayersMeet(*matrix, info0->layers, info1->layers);
}

// Finds the collider behind a contact or hit. The child index matters only for compounds, where
// one out of range, such as -1, gives null; an object with a single shape ignores it.
ColliderEntry* EntryOf(const btCollisionObject* object, int child) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(child);
    }
    return static_cast<ColliderEntry*>(shape->getUserPointer());
}

// Inside a compound the wrapper may already hold the child shape, whose user pointer is the entry.
// The compound itself is given no user pointer, so in that case the child is looked up by index
// from the object.
ColliderEntry* EntryOf(const btCollisionObjectWrapper* wrapper, int child) {
    if (auto* entry = static_cast<ColliderEntry*>(wrapper->getCollisionShape()->getUserPointer())) {
        return entry;
    }
    return EntryOf(wrapper->getCollisionObject(), child);
}

WorldState::WorldState()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), configuration.get())) {
    // All bits set, so each layer meets each other one. The filter keeps a pointer to this matrix
    // and sees later changes without being registered again.
    matrix.fill(~0u);
    filter.matrix = &matrix;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(ToBt(gravity));
    // Static colliders get their bounds when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    // A moved object looks for new pairs at the next step, not each time it moves: queries
    // need its bounds, not its pairs.
    broadphase->m_deferedcollide = true;
    // These hooks are global to Bullet and receive only shapes, which is why each ColliderEntry
    // carries a pointer to its matrix.
    gCompoundChildShapePairCallback = &ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
    probe.setCollisionShape(&probeSphere);
}

// The Bullet world holds plain pointers to these objects, so they are taken out while both sides
// still exist. Colliders inside a compound have no object of their own and leave with their body.
WorldState::~WorldState() {
    for (auto& entry : colliders) {
        if (entry->object) world->removeCollisionObject(entry->object.get());
    }
    for (auto& body : bodies)
        world->removeRigidBody(body->rigid.get());
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered (a world torn down before its scene) forget it.
    for (auto& entry : state_->colliders) {
        // The entries live until state_ is destroyed, after this destructor's body, so they can
        // still be used here for unlinking.
        EndWatch(*entry);
        entry->collider->entry_ = nullptr;
        entry->collider->world_ = nullptr;
    }
    for (auto& body : state_->bodies) {
        EndWatch(*body);
        body->body->entry_ = nullptr;
        body->body->world_ = nullptr;
    }
}

Vector3 PhysicsWorld::Gravity() const {
    return state_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    // Kept beside Bullet's own value because ApplySettings hands it to each body whose settings
    // are applied later.
    state_->gravity = gravity;
    state_->world->setGravity(ToBt(gravity));
    for (auto& body : state_->bodies) {
        if (!body->kinematic) body->rigid->activate(true);
    }
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("SetLayerCollision: layers run 0..31, not " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    // Both directions are written because LayersMeet and ChildShapesMeet read one row only.
    // Switching off 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
    auto set = [&](int a, int b) {
        if (collide) {
            state_->matrix[a] |= 1u << b;
        } else {
            state_->matrix[a] &= ~(1u << b);
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Pairs the broadphase already holds or refused are judged again.
    state_->refilterAll = true;
    state_->dirty = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    // Out of range counts as not colliding, without the log line that SetLayerCollision writes.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (state_->matrix[layerA] >> layerB) & 1u;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return state_->colliders.size();
}
std::size_t PhysicsWorld::BodyCount() const {
    return state_->bodies.size();
}

namespace {

// Nearest body from the collider's own object upwards. Bodies that are not registered in this
// world are passed over and the search goes on above them. The removing test lets RemoveBody find
// the next body up while the leaving one still has its entry.
BodyEntry* FindBody(const Collider& collider, const PhysicsWorld* world) {
    for (const SceneObject* object = &collider.Owner(); object; object = object->Parent()) {
        if (auto* body = object->Get<Rigidbody>()) {
            if (Access::Entry(*body) && Access::World(*body) == world &&
                !Access::Entry(*body)->removing) {
                return Access::Entry(*body);
            }
        }
    }
    return nullptr;
}

// Expects an entry with no shape, object or body link, either new or just detached. It copies the
// component's current settings and pose into the entry, then places the shape in the compound or
// in a separate object. The world matrix is read first because ReadOffset and OwnPose work from
// it.
void Attach(WorldState& state, ColliderEntry& entry, BodyEntry* body) {
    Collider& collider = *entry.collider;
    const Transform& transform = collider.GetTransform();
    entry.body = body;
    entry.layer = collider.Owner().Layer();
    entry.trigger = collider.isTrigger;
    entry.desc = collider.Shape();
    entry.world = transform.LocalToWorldMatrix();
    entry.scale = transform.LossyScale();
    entry.shape = MakeShape(entry.desc, entry.scale, collider);
    // Entries are held by unique_ptr, so this address stays valid when the list of colliders grows
    // or is reordered.
    entry.shape->setUserPointer(&entry);
    if (body && !entry.trigger) {
        ReadOffset(entry, *body);
        body->colliders.push_back(&entry);
        RebuildBody(state, *body);
        return;
    }
    entry.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *entry.object;
    object.setCollisionShape(entry.shape.get());
    object.setWorldTransform(OwnPose(entry, transform));
    object.setFriction(kFriction);
    object.setRestitution(0);
    entry.proxy.layers = 1u << entry.layer;
    entry.proxy.body = body;
    entry.proxy.collider = &entry;
    if (entry.trigger) {
        // The flag makes Bullet find a trigger's contacts without pushing anything apart.
        object.setCollisionFlags(object.getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (body) {
        body->triggers.push_back(&entry);
        entry.proxy.flags = kHasBody | kTrigger | (body->detect ? kDetect : 0);
        // A body's trigger is posed by its Transform yet must meet static colliders.
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A static collider always detects. It is put to sleep because Bullet skips a pair when
        // both objects are inactive, so it is tested only against something awake.
        entry.proxy.flags = kDetect | (entry.trigger ? kTrigger : 0);
        object.forceActivationState(ISLAND_SLEEPING);
    }
    // Shape, pose and user pointer are in place before the object is added: Bullet computes its
    // bounds from the first two, and PairFilter refuses an object without a ProxyInfo.
    object.setUserPointer(&entry.proxy);
    state.world->addCollisionObject(&object);
}

// Undoes Attach and leaves the entry registered, ready for another Attach. The separate object,
// like the compound, must be gone before the shape it points to is freed.
void Detach(WorldState& state, ColliderEntry& entry) {
    BodyEntry* body = entry.body;
    if (entry.object) {
        state.world->removeCollisionObject(entry.object.get());
        entry.object.reset();
        if (body) std::erase(body->triggers, &entry);
    } else if (body) {
        std::erase(body->colliders, &entry);
        // The compound lets go of the shape before the shape goes.
        RebuildBody(state, *body);
    }
    entry.shape.reset();
    entry.body = nullptr;
}

}  // namespace

namespace physics_detail {

void ApplySettings(WorldState& state, BodyEntry& body) {
    btRigidBody& rigid = *body.rigid;
    if (body.kinematic) {
        // A mass of 0 makes Bullet mark the body static, so the static flag is cleared after this
        // call and the kinematic one set in its place.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic bodies never sleep: Bullet takes their motion from pose to pose.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A mass of exactly 0 would turn the body static in Bullet, hence the floor. The inertia
        // of a tenth of the mass, 0.2 for a mass of 2, serves bodies without colliders so that
        // torque can still turn them.
        const float mass = std::max(body.mass, 1e-6f);
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
        if (body.compound && body.compound->getNumChildShapes() > 0) {
            body.compound->calculateLocalInertia(mass, inertia);
        }
        rigid.setCollisionFlags(rigid.getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(mass, inertia);
        rigid.updateInertiaTensor();
        // Left over from being kinematic. activate() cannot leave this state, so it has to be
        // forced or the body would never sleep again.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
            rigid.forceActivationState(ACTIVE_TAG);
        }
        rigid.activate(true);
    }
    // Without this flag Bullet would overwrite the body's zero gravity when the body is added or
    // the world's gravity changes.
    int flags = rigid.getFlags();
    flags =
        body.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    rigid.setFlags(flags);
    rigid.setGravity(body.useGravity && !body.kinematic ? ToBt(state.gravity) : btVector3(0, 0, 0));
    // Bullet multiplies velocity by (1 - damping)^dt, so this form gives exp(-drag * dt). A drag
    // of 1 becomes a damping of about 0.632 and, over a step of 0.02 s, keeps about 98% of the
    // speed.
    rigid.setDamping(1.0f - std::exp(-std::max(0.0f, body.drag)),
                     1.0f - std::exp(-std::max(0.0f, body.angularDrag)));
    body.proxy.flags = kHasBody | (body.kinematic ? 0 : kDynamic) | (body.detect ? kDetect : 0);
    // Triggers are separate objects with their own flags, so the body's detection setting has to
    // be copied to each.
    for (ColliderEntry* trigger : body.triggers) {
        trigger->proxy.flags = kHasBody | kTrigger | (body.detect ? kDetect : 0);
    }
}

// Makes a new compound from body.colliders and puts the body back into the world, so bounds,
// pairs, mass and inertia all follow the new shapes. A body being removed is skipped, because
// RemoveBody takes it apart itself.
void RebuildBody(WorldState& state, BodyEntry& body) {
    body.rebuild = false;
    if (body.removing) return;
    btRigidBody& rigid = *body.rigid;
    if (rigid.isInWorld()) state.world->removeRigidBody(&rigid);
    auto compound = std::make_unique<btCompoundShape>(false);
    std::uint32_t layers = 0;
    for (ColliderEntry* entry : body.colliders) {
        compound->addChildShape(ChildPose(*entry), entry->shape.get());
        layers |= 1u << entry->layer;
    }
    // The body switches to its new shape before the old compound is freed by the assignment below.
    // Without children it uses the shared empty shape, since Bullet needs some shape on each body.
    if (compound->getNumChildShapes() > 0) {
        rigid.setCollisionShape(compound.get());
    } else {
        rigid.setCollisionShape(&state.emptyShape);
    }
    body.compound = std::move(compound);
    body.proxy.layers = layers;
    // Comes after the compound is stored, as the inertia is computed from it, and before the body
    // is added, as Bullet reads the static and kinematic flags then.
    ApplySettings(state, body);
    state.world->addRigidBody(&rigid);
}

// Pose of the collider relative to its body, in world units: an unrotated body at (10, 0, 0) and a
// collider at (12, 1, 0) give (2, 1, 0). On the body's own object the offset is exactly zero, with
// no rounding. entry.world must be current.
void ReadOffset(ColliderEntry& entry, const BodyEntry& body) {
    const Transform& transform = entry.collider->GetTransform();
    if (&entry.collider->Owner() == &body.body->Owner()) {
        entry.offsetPosition = Vector3::Zero();
        entry.offsetRotation = Quaternion::Identity();
        return;
    }
    const Transform& bodyTransform = body.body->GetTransform();
    const Quaternion inverse = Quaternion::Inverse(bodyTransform.Rotation());
    entry.offsetPosition = inverse * (MatrixPosition(entry.world) - bodyTransform.Position());
    entry.offsetRotation = inverse * transform.Rotation();
}

// Reads the collider's settings anew and searches for its body again, so it serves for a change of
// either.
void Reattach(WorldState& state, ColliderEntry& entry, const PhysicsWorld* world) {
    Detach(state, entry);
    Attach(state, entry, FindBody(*entry.collider, world));
}

}  // namespace physics_detail

void PhysicsWorld::AddCollider(Collider& collider) {
    if (Access::Entry(collider)) return;
    WorldState& state = *state_;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->matrix = &state.matrix;
    // The entry's slot in the list, which lets RemoveCollider find it without a search.
    entry->index = state.colliders.size();
    Access::Entry(collider) = entry.get();
    ColliderEntry& added = *entry;
    state.colliders.push_back(std::move(entry));
    added.state = &state;
    BeginWatch(added);
    Attach(state, added, FindBody(collider, this));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderEntry* entry = Access::Entry(collider);
    if (!entry) return;
    WorldState& state = *state_;
    Detach(state, *entry);
    EndWatch(*entry);
    Access::Entry(collider) = nullptr;
    // The last entry takes the freed slot: removing slot 1 of 4 moves the entry from slot 3 to 1
    // and updates its index. The cost stays constant, but the list keeps no order.
    const std::size_t index = entry->index;
    std::swap(state.colliders[index], state.colliders.back());
    state.colliders[index]->index = index;
    state.colliders.pop_back();
}

// Null for a static collider and for one that is not registered.
Rigidbody* PhysicsWorld::AttachedBodyOf(const Collider& collider) const {
    const ColliderEntry* entry = Access::Entry(collider);
    return entry && entry->body ? entry->body->body : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (Access::Entry(body)) return;
    WorldState& state = *state_;
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& added = *entry;
    added.body = &body;
    added.index = state.bodies.size();
    added.mass = body.mass;
    added.drag = body.drag;
    added.angularDrag = body.angularDrag;
    added.kinematic = body.isKinematic;
    added.useGravity = body.useGravity;
    added.detect = body.detectCollisions;
    added.depth = DepthOf(body.Owner());
    const Transform& transform = body.GetTransform();
    added.world = transform.LocalToWorldMatrix();
    added.scale = transform.LossyScale();
    // Built with mass 0 and the empty shape; RebuildBody below gives it the real ones. There is no
    // motion state, so WriteBack copies poses to the Transforms.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &state.emptyShape);
    info.m_friction = kFriction;
    info.m_restitution = 0;
    added.rigid.reset(new btRigidBody(info));
    const btTransform pose(ToBt(transform.Rotation()), ToBt(transform.Position()));
    added.rigid->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from this pose to the current one. Left at the
    // origin, it would make the first step see a huge jump.
    added.rigid->setInterpolationWorldTransform(pose);
    added.proxy.body = &added;
    added.rigid->setUserPointer(&added.proxy);
    added.state = &state;
    BeginWatch(added);
    // FindBody accepts only bodies with an entry, so this must be set before the colliders below
    // are searched for their body.
    Access::Entry(body) = &added;
    state.bodies.push_back(std::move(entry));
    state.writeOrderDirty = true;
    RebuildBody(state, added);

    // Colliders below that were static, or on a farther body, now move with this one.
    for (Collider* collider : body.Owner().GetAllInChildren<Collider>(true)) {
        ColliderEntry* colliderEntry = Access::Entry(*collider);
        if (colliderEntry && Access::World(*collider) == this &&
            FindBody(*collider, this) != colliderEntry->body) {
            Reattach(state, *colliderEntry, this);
        }
    }
    // Hands over what was set before the body had an entry, then clears it so that it is not
    // applied a second time. A kinematic body keeps its pending velocities, while its pending
    // forces are dropped.
    if (!added.kinematic) {
        added.rigid->setLinearVelocity(ToBt(Access::PendingVelocity(body)));
        added.rigid->setAngularVelocity(ToBt(Access::PendingAngularVelocity(body)));
        added.rigid->applyCentralForce(ToBt(Access::PendingForce(body)));
        added.rigid->applyTorque(ToBt(Access::PendingTorque(body)));
        Access::PendingVelocity(body) = Vector3::Zero();
        Access::PendingAngularVelocity(body) = Vector3::Zero();
    }
    Access::PendingForce(body) = Vector3::Zero();
    Access::PendingTorque(body) = Vector3::Zero();
}

// Takes the body out and gives its colliders to the next body up, or makes them static. The
// removing flag comes first, so that FindBody no longer returns this body.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyEntry* entry = Access::Entry(body);
    if (!entry) return;
    WorldState& state = *state_;
    entry->removing = true;
    btRigidBody& rigid = *entry->rigid;
    if (rigid.isInWorld()) state.world->removeRigidBody(&rigid);
    rigid.setCollisionShape(&state.emptyShape);
    std::vector<ColliderEntry*> moved = entry->colliders;
    moved.insert(moved.end(), entry->triggers.begin(), entry->triggers.end());
    entry->colliders.clear();
    // All links are cut before any shape is freed, because the compound refers to its child shapes
    // until it is reset after this loop.
    for (ColliderEntry* colliderEntry : moved) {
        colliderEntry->body = nullptr;
        if (colliderEntry->object) {
            state.world->removeCollisionObject(colliderEntry->object.get());
            colliderEntry->object.reset();
        }
    }
    entry->compound.reset();
    entry->triggers.clear();
    for (ColliderEntry* colliderEntry : moved) {
        colliderEntry->shape.reset();
        Attach(state, *colliderEntry, FindBody(*colliderEntry->collider, this));
    }
    EndWatch(*entry);
    Access::Entry(body) = nullptr;
    const std::size_t index = entry->index;
    std::swap(state.bodies[index], state.bodies.back());
    state.bodies[index]->index = index;
    state.bodies.pop_back();
    // The write order still holds a pointer to the entry just freed, so it must be rebuilt before
    // it is used again.
    state.writeOrderDirty = true;
}

namespace {

void WriteBack(WorldState& state) {
    if (state.writeOrderDirty) {
        state.writeOrder.clear();
        for (auto& body : state.bodies) {
            body->depth = DepthOf(body->body->Owner());
            state.writeOrder.push_back(body.get());
        }
        // Parents first: a parent's move would otherwise shift a child already placed.
        std::stable_sort(
            state.writeOrder.begin(), state.writeOrder.end(),
            [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; });
        state.writeOrderDirty = false;
    }
    for (BodyEntry* body : state.writeOrder) {
        const btRigidBody& rigid = *body->rigid;
        // A kinematic body takes its pose from its Transform, and a sleeping one has not moved.
        if (body->kinematic || !rigid.isActive()) continue;
        const btTransform& pose = rigid.getWorldTransform();
        Transform& transform = body->body->GetTransform();
        transform.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        body->world = transform.LocalToWorldMatrix();
    }
}

}  // namespace

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    WorldState& state = *state_;
    // Makes the sync do a pass even if nothing has reported a move.
    state.dirty = true;
    SyncTransforms();
    for (auto& body : state.bodies) {
        // Taken after the sync and before the solver changes the velocities, since the speed
        // before impact cannot be read from Bullet afterwards.
        body->preStepVelocity = FromBt(body->rigid->getLinearVelocity());
    }
    // With 0 substeps Bullet simulates exactly one step of the given length, without accumulating
    // or interpolating time. The poses are written back before contacts are reported, so the
    // Transforms are already up to date by then.
    state.world->stepSimulation(fixedDeltaTime, 0);
    WriteBack(state);
    ReportContacts(state);
}

}  // namespace engine
