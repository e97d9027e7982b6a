#pragma once

#include "engine/math/Ray.h"

namespace engine {

class SceneObject;

namespace detail {

/// The object of the closest collider on the layers that the ray meets within maxDistance,
/// triggers included; nullptr when it meets none.
SceneObject* RaycastClosestObject(const Ray& ray, float maxDistance, int layerMask);

}  // namespace detail
}  // namespace engine
