#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace Kelvo::Base {

/// The T on the object of the body the collider moves with (which may sit on an ancestor);
/// value is nullptr when the collider has no body or that object has no T.
template <class T>
bool TryGetComponentOnBody(const engine::Collider& c, T*& value) {
    engine::Rigidbody* body = c.AttachedRigidbody();
    value = body ? body->Owner().Get<T>() : nullptr;
    return value != nullptr;
}

}  // namespace Kelvo::Base
