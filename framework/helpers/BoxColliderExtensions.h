#pragma once

#include "engine/physics/Collider.h"
#include "framework/helpers/Box.h"

namespace Kelvo::Base {

/// The collider's box in world space: its centre through the object's transform, half of its
/// size times the lossy scale (a negative scale stays negative), the object's world rotation.
Runtime::Math::Box GetWorldBox(const engine::BoxCollider& collider);

}  // namespace Kelvo::Base
