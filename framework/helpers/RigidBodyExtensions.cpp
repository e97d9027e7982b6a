/*
 * Damps a body's velocity per axis in one read and one write; drag 2 with a 0.02 step keeps 96% of
 * that axis.
 */
#include "framework/helpers/RigidBodyExtensions.h"

#include "engine/core/Time.h"

namespace Kelvo::Base {

void ApplyDrag(engine::Rigidbody& body, engine::Vector3 drag) {
    const engine::Vector3 v = body.Velocity();
    const float dt = engine::Time::FixedDeltaTime();
    body.SetVelocity({v.x * (1 - drag.x * dt), v.y * (1 - drag.y * dt), v.z * (1 - drag.z * dt)});
}

}  // namespace Kelvo::Base
