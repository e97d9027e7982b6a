/*
 * Answers box-shaped casts, checks and overlaps by forwarding to engine::Physics. Each query comes
 * as a pair: the collider overload turns the collider into a world box with GetWorldBox and calls
 * the Box overload, which splits that box into centre, half extents and rotation for the engine.
 * Because every collider call ends in its Box twin, a change to how the engine is called belongs
 * in one place per query. No state is kept between calls, so the world box is worked out anew each
 * time.
 */
#include "framework/helpers/PhysicsHelper.h"

#include "framework/helpers/BoxColliderExtensions.h"

namespace Kelvo::Base {
namespace {

// The engine takes the buffer length as an int while std::span reports a std::size_t, so the
// narrowing is spelled out here; lengths up to 2147483647 keep their value.
int Capacity(std::size_t size) {
    return static_cast<int>(size);
}

}  // namespace

using engine::Physics;

bool PhysicsHelper::BoxCast(const Box& box, engine::Vector3 direction, engine::RaycastHit& hitInfo,
                            float maxDistance, int layerMask, Triggers queryTriggerInteraction) {
    // Rotation goes after hitInfo here, not next to the other two box values; the order follows
    // the engine's signature, not the grouping in Box.
    return Physics::BoxCast(box.center, box.halfExtents, direction, hitInfo, box.rotation,
                            maxDistance, layerMask, queryTriggerInteraction);
}

bool PhysicsHelper::BoxCast(const engine::BoxCollider& collider, engine::Vector3 direction,
                            engine::RaycastHit& hitInfo, float maxDistance, int layerMask,
                            Triggers queryTriggerInteraction) {
    // Only the box goes on, not the collider, so nothing here keeps a collider from being reported
    // by a query made from its own shape.
    return BoxCast(GetWorldBox(collider), direction, hitInfo, maxDistance, layerMask,
                   queryTriggerInteraction);
}

std::vector<engine::RaycastHit> PhysicsHelper::BoxCastAll(const Box& box, engine::Vector3 direction,
                                                          float maxDistance, int layerMask,
                                                          Triggers queryTriggerInteraction) {
    return Physics::BoxCastAll(box.center, box.halfExtents, direction, box.rotation, maxDistance,
                               layerMask, queryTriggerInteraction);
}

std::vector<engine::RaycastHit> PhysicsHelper::BoxCastAll(const engine::BoxCollider& collider,
                                                          engine::Vector3 direction,
                                                          float maxDistance, int layerMask,
                                                          Triggers queryTriggerInteraction) {
    return BoxCastAll(GetWorldBox(collider), direction, maxDistance, layerMask,
                      queryTriggerInteraction);
}

int PhysicsHelper::BoxCastNonAlloc(const Box& box, engine::Vector3 direction,
                                   std::span<engine::RaycastHit> results, float maxDistance,
                                   int layerMask, Triggers queryTriggerInteraction) {
    // The span is split into pointer and length, and that length is the engine's only notice of
    // where the buffer ends, so both must come from the same span. With 8 elements the engine is
    // told 8.
    return Physics::BoxCastNonAlloc(box.center, box.halfExtents, direction, results.data(),
                                    Capacity(results.size()), box.rotation, maxDistance, layerMask,
                                    queryTriggerInteraction);
}

int PhysicsHelper::BoxCastNonAlloc(const engine::BoxCollider& collider, engine::Vector3 direction,
                                   std::span<engine::RaycastHit> results, float maxDistance,
                                   int layerMask, Triggers queryTriggerInteraction) {
    return BoxCastNonAlloc(GetWorldBox(collider), direction, results, maxDistance, layerMask,
                           queryTriggerInteraction);
}

bool PhysicsHelper::CheckBox(const Box& box, int layermask, Triggers queryTriggerInteraction) {
    return Physics::CheckBox(box.center, box.halfExtents, box.rotation, layermask,
                             queryTriggerInteraction);
}

bool PhysicsHelper::CheckBox(const engine::BoxCollider& collider, int layermask,
                             Triggers queryTriggerInteraction) {
    // GetWorldBox yields a Box, so this picks the overload above rather than calling itself.
    return CheckBox(GetWorldBox(collider), layermask, queryTriggerInteraction);
}

std::vector<engine::Collider*> PhysicsHelper::OverlapBox(const Box& box, int layerMask,
                                                         Triggers queryTriggerInteraction) {
    return Physics::OverlapBox(box.center, box.halfExtents, box.rotation, layerMask,
                               queryTriggerInteraction);
}

std::vector<engine::Collider*> PhysicsHelper::OverlapBox(const engine::BoxCollider& collider,
                                                         int layerMask,
                                                         Triggers queryTriggerInteraction) {
    return OverlapBox(GetWorldBox(collider), layerMask, queryTriggerInteraction);
}

int PhysicsHelper::OverlapBoxNonAlloc(const Box& box, std::span<engine::Collider*> results,
                                      int layerMask, Triggers queryTriggerInteraction) {
    // Nothing here clears results beforehand, so a caller should read only as many entries as the
    // returned count and treat the rest as leftovers.
    return Physics::OverlapBoxNonAlloc(box.center, box.halfExtents, results.data(),
                                       Capacity(results.size()), box.rotation, layerMask,
                                       queryTriggerInteraction);
}

int PhysicsHelper::OverlapBoxNonAlloc(const engine::BoxCollider& collider,
                                      std::span<engine::Collider*> results, int layerMask,
                                      Triggers queryTriggerInteraction) {
    return OverlapBoxNonAlloc(GetWorldBox(collider), results, layerMask, queryTriggerInteraction);
}

}  // namespace Kelvo::Base
