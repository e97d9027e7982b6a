#include "engine/touch/SelectionRaycast.h"

#if __has_include("engine/physics/Physics.h")
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#define RB_SELECTION_HAS_PHYSICS 1
#else
#include "engine/core/Log.h"
#endif

#include "engine/scene/SceneObject.h"

namespace engine::detail {

SceneObject* RaycastClosestObject(const Ray& ray, float maxDistance, int layerMask) {
#ifdef RB_SELECTION_HAS_PHYSICS
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask,
                          QueryTriggerInteraction::Collide)) {
        return nullptr;
    }
    return hit.collider ? &hit.collider->Owner() : nullptr;
#else
    (void)ray;
    (void)maxDistance;
    (void)layerMask;
    Log::Error("selection needs the physics module, which this build does not have yet");
    return nullptr;
#endif
}

}  // namespace engine::detail
