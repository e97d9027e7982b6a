/*
 * Reads position and rotation from the same space, so one pose never mixes local and world values.
 */
#include "framework/core/PositionAndRotation.h"

#include "engine/scene/Transform.h"

namespace Kelvo::Base {

PositionAndRotation::PositionAndRotation(const engine::Transform& t, Space space)
    : position(space == Space::Self ? t.LocalPosition() : t.Position()),
      rotation(space == Space::Self ? t.LocalRotation() : t.Rotation()) {}

}  // namespace Kelvo::Base
