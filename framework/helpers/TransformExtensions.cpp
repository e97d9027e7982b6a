/*
 * Copies poses between transforms, sets one scale axis, and pushes a layer down a hierarchy.
 */
#include "framework/helpers/TransformExtensions.h"

namespace Kelvo::Base {

void SetPositionAndRotation(engine::Transform& trans, const engine::Transform& other) {
    trans.SetPositionAndRotation(other.Position(), other.Rotation());
}

void SetPositionAndRotation(engine::Transform& trans, const PositionAndRotation& posRot) {
    trans.SetPositionAndRotation(posRot.position, posRot.rotation);
}

void SetLocalPositionAndRotation(engine::Transform& trans, const engine::Transform& other) {
    trans.SetLocalPositionAndRotation(other.Position(), other.Rotation());
}

void SetLocalScaleX(engine::Transform& trans, float localscaleX) {
    // This is a local copy, so the change reaches the transform only through SetLocalScale; y and
    // z are written back as read.
    engine::Vector3 scale = trans.LocalScale();
    scale.x = localscaleX;
    trans.SetLocalScale(scale);
}

void SetLayerRecursive(engine::Transform& trans, int layer) {
    // The object itself is set before its children, and the recursion goes as deep as the
    // hierarchy.
    trans.Owner().SetLayer(layer);
    for (std::size_t i = 0; i < trans.ChildCount(); ++i) {
        SetLayerRecursive(trans.GetChild(i), layer);
    }
}

}  // namespace Kelvo::Base
