#pragma once

#include "engine/data/FieldVisitor.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Kelvo::Base::Runtime::Math {

/// An oriented box in world space. A plain holder: nothing is checked or normalised.
struct Box {
    engine::Vector3 halfExtents;
    engine::Vector3 center;
    engine::Quaternion rotation = engine::Quaternion::Identity();

    Box() = default;
    Box(engine::Vector3 center, engine::Vector3 halfExtents)
        : halfExtents(halfExtents), center(center) {}
    Box(engine::Vector3 center, engine::Vector3 halfExtents, engine::Quaternion orientation)
        : halfExtents(halfExtents), center(center), rotation(orientation) {}

    void Fields(engine::FieldVisitor& v) {
        v.Field("halfExtents", halfExtents);
        v.Field("center", center);
        v.Field("rotation", rotation);
    }
};

}  // namespace Kelvo::Base::Runtime::Math
