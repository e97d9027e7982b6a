/*
 * Builds pose snapshots either from given values or by reading a Transform once, so later moves of
 * the transform do not reach the snapshot.
 */
#include "framework/helpers/Prs.h"

#include "engine/scene/Transform.h"

namespace Kelvo::Base::Runtime::Math {

Prs::Prs(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale)
    : position(position), rotation(rotation), scale(scale) {}

Prs::Prs(const engine::Transform& transform, Space space) {
    // Both branches set all three members, so none keeps its default.
    if (space == Space::World) {
        position = transform.Position();
        rotation = transform.Rotation();
        scale = transform.LossyScale();
    } else {
        position = transform.LocalPosition();
        rotation = transform.LocalRotation();
        scale = transform.LocalScale();
    }
}

}  // namespace Kelvo::Base::Runtime::Math
