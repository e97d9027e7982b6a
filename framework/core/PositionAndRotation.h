#pragma once

#include "engine/data/FieldVisitor.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace Kelvo::Base {

/// Which pose of a transform to take: its world one or the one relative to its parent.
enum class Space { World = 0, Self = 1 };

/// A position and a rotation, copied by value.
struct PositionAndRotation {
    engine::Vector3 position;
    engine::Quaternion rotation;

    PositionAndRotation() = default;
    PositionAndRotation(engine::Vector3 position, engine::Quaternion rotation)
        : position(position), rotation(rotation) {}
    /// The transform's local pose for Space::Self, its world pose for Space::World.
    PositionAndRotation(const engine::Transform& t, Space space);

    void Fields(engine::FieldVisitor& v) {
        v.Field("position", position);
        v.Field("rotation", rotation);
    }
    bool operator==(const PositionAndRotation& other) const {
        return position == other.position && rotation == other.rotation;
    }
};

}  // namespace Kelvo::Base

template <>
struct engine::EnumNames<Kelvo::Base::Space> {
    static constexpr engine::EnumName<Kelvo::Base::Space> values[] = {
        {"World", Kelvo::Base::Space::World}, {"Self", Kelvo::Base::Space::Self}};
};
