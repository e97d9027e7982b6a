#pragma once

#include "engine/data/FieldVisitor.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace Kelvo::Base::Runtime::Math {

/// Which values of a transform a snapshot takes: World the world pose and accumulated scale,
/// Self the local ones.
enum class Space { World = 0, Self = 1 };

/// A snapshot of a full pose: position, rotation and scale.
struct Prs {
    engine::Vector3 position = engine::Vector3::Zero();
    engine::Quaternion rotation = engine::Quaternion::Identity();
    engine::Vector3 scale = engine::Vector3::One();

    Prs() = default;
    Prs(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
    /// Any space other than World takes the local values.
    explicit Prs(const engine::Transform& transform, Space space = Space::World);

    void Fields(engine::FieldVisitor& v) {
        v.Field("position", position);
        v.Field("rotation", rotation);
        v.Field("scale", scale);
    }
};

}  // namespace Kelvo::Base::Runtime::Math
