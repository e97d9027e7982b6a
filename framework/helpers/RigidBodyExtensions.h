#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace Kelvo::Base {

/// Scales each velocity axis by (1 - drag * fixed step), unclamped: a factor below 0 reverses
/// that axis. Meant for once per physics step.
void ApplyDrag(engine::Rigidbody& body, engine::Vector3 drag);

}  // namespace Kelvo::Base
