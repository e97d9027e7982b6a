#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"

namespace Kelvo::Base {

/// The volume seen from above: x and z of its corners.
engine::Rect RectXZ(const engine::Bounds& bounds);
/// The volume seen from the front: x and y of its corners.
engine::Rect RectXY(const engine::Bounds& bounds);

}  // namespace Kelvo::Base
