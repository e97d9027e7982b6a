#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kelvo::Base {

engine::Vector2 WithX(engine::Vector2 vector2, float value);
engine::Vector2 WithY(engine::Vector2 vector2, float value);
engine::Vector3 WithX(engine::Vector3 vector3, float value);
engine::Vector3 WithY(engine::Vector3 vector3, float value);
engine::Vector3 WithZ(engine::Vector3 vector3, float value);
/// (x, z) of the 3D vector.
engine::Vector2 Vector2XZ(engine::Vector3 vector3);
/// (x, y, vector2.y): the 2D y becomes the 3D z.
engine::Vector3 Vector3XZ(engine::Vector2 vector2, float y);
/// Length of (x, y); z is ignored.
float MagnitudeXY(engine::Vector3 vector);

}  // namespace Kelvo::Base
