/*
 * Casts one ray through the physics world, trigger colliders included, and answers with the object
 * owning the collider that was hit, or nullptr without one.
 */
#include "engine/touch/SelectionRaycast.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

SceneObject* RaycastClosestObject(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask,
                          QueryTriggerInteraction::Collide) ||
        !hit.collider) {
        return nullptr;
    }
    return &hit.collider->Owner();
}

}  // namespace engine::detail
