#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// What a camera shows: where it is, where it looks, and how wide.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;

    /// Position and field of view straight, rotation along the shorter arc; t in [0, 1].
    static CameraState Lerp(const CameraState& from, const CameraState& to, float t) {
        return {Vector3::Lerp(from.position, to.position, t),
                Quaternion::Slerp(from.rotation, to.rotation, t),
                Mathf::Lerp(from.fieldOfView, to.fieldOfView, t)};
    }
};

}  // namespace engine
