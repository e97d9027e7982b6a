/*
 * Answers static physics queries by forwarding them to the PhysicsWorld of the current engine.
 * Each cast or overlap turns its arguments into a CastShape, then runs CastClosest for a single
 * hit, CastAll for a list of hits, or Overlap for a volume that doesn't move. The Ray overloads
 * unpack the ray and call their vector counterparts, and the NonAlloc forms run the same query as
 * the list forms before CopyOut trims the result to the caller's buffer. No state is kept here
 * between calls.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Looked up on every call and not cached, so a query goes to whichever engine is current at that
// moment.
PhysicsWorld& World() {
    return Engine::Current().Service<PhysicsWorld>();
}

// Copies the leading elements of `from` in the order they have, without sorting. The closest-first
// promise of the NonAlloc casts therefore rests on the order CastAll gives.
template <class T>
int CopyOut(const std::vector<T>& from, T* results, int capacity) {
    // A null buffer or a capacity of 0 or less reports 0 even when the query found something.
    // Without the capacity test, a negative capacity would win the min below and be returned as
    // the count.
    if (!results || capacity <= 0) return 0;
    // With 5 found and room for 3, this gives 3; with 2 found and room for 8, it gives 2 and the
    // other six slots keep their old contents. A result equal to capacity can mean that some were
    // left out.
    const int count = std::min(capacity, static_cast<int>(from.size()));
    std::copy_n(from.begin(), count, results);
    return count;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // The empty braces pass a default CastShape, where the sphere and box casts pass one they have
    // filled in.
    return World().CastClosest({}, origin, direction, maxDistance, layerMask, triggers, hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return World().CastAll({}, origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // The capacity limits only the copy, not the search: CastAll has already run in full when
    // CopyOut looks at the buffer. Its result lives until the end of this statement, long enough
    // to be copied from.
    return CopyOut(World().CastAll({}, origin, direction, maxDistance, layerMask, triggers),
                   results, capacity);
}

int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, capacity, maxDistance, layerMask,
                           triggers);
}

namespace {

// The radius goes in as given, with no range check here, and the members a sphere has no use for
// stay at their defaults.
PhysicsWorld::CastShape Sphere(float radius) {
    PhysicsWorld::CastShape shape;
    shape.kind = PhysicsWorld::CastShape::Kind::Sphere;
    shape.radius = radius;
    return shape;
}

// Takes half sizes, unlike BoxCollider::size: a box 2 units wide has a half extent of 1 on that
// axis.
PhysicsWorld::CastShape Box(Vector3 halfExtents, Quaternion orientation) {
    PhysicsWorld::CastShape shape;
    shape.kind = PhysicsWorld::CastShape::Kind::Box;
    shape.halfExtents = halfExtents;
    // A rotation needs a unit quaternion, so one of length 2, for example, is scaled back to
    // length 1 before the query uses it.
    shape.orientation = orientation.Normalized();
    return shape;
}

}  // namespace

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return World().CastClosest(Sphere(radius), origin, direction, maxDistance, layerMask, triggers,
                               hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    return World().CastAll(Sphere(radius), origin, direction, maxDistance, layerMask, triggers);
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                RaycastHit* results, int capacity, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
    return CopyOut(
        World().CastAll(Sphere(radius), origin, direction, maxDistance, layerMask, triggers),
        results, capacity);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                      Quaternion orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return World().CastClosest(Box(halfExtents, orientation), center, direction, maxDistance,
                               layerMask, triggers, hit);
}

std::vector<RaycastHit> Physics::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                            Quaternion orientation, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return World().CastAll(Box(halfExtents, orientation), center, direction, maxDistance, layerMask,
                           triggers);
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                             RaycastHit* results, int capacity, Quaternion orientation,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return CopyOut(World().CastAll(Box(halfExtents, orientation), center, direction, maxDistance,
                                   layerMask, triggers),
                   results, capacity);
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    // Only whether the list is empty matters, so one overlapping collider settles the answer. The
    // last argument is true here and false in the OverlapBox forms, which need the whole list.
    return !World()
                .Overlap(Box(halfExtents, orientation), center, layerMask, triggers, true)
                .empty();
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return World().Overlap(Box(halfExtents, orientation), center, layerMask, triggers, false);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results,
                                int capacity, Quaternion orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
    // Overlap results carry no distance order, so when more colliders overlap than fit, the ones
    // kept are not necessarily the nearest.
    return CopyOut(
        World().Overlap(Box(halfExtents, orientation), center, layerMask, triggers, false), results,
        capacity);
}

}  // namespace engine
