/*
 * Carries a collider's local centre and size into a world-space box through its object's
 * transform.
 */
#include "framework/helpers/BoxColliderExtensions.h"

#include "engine/scene/Transform.h"

namespace Kelvo::Base {

Runtime::Math::Box GetWorldBox(const engine::BoxCollider& collider) {
    const engine::Transform& transform = collider.GetTransform();
    const engine::Vector3 lossy = transform.LossyScale();
    const engine::Vector3 size = collider.size;
    // Size is a full edge while the box stores halves: size 2 under scale 3 gives 3.
    const engine::Vector3 halfExtents{(size.x * lossy.x) * 0.5f, (size.y * lossy.y) * 0.5f,
                                      (size.z * lossy.z) * 0.5f};
    return {transform.TransformPoint(collider.center), halfExtents, transform.Rotation()};
}

}  // namespace Kelvo::Base
