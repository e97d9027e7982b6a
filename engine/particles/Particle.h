#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// One live particle. Position and velocity are in its system's simulation space: the object's
/// local space (position, rotation and scale) for Local, the world for World.
struct Particle {
    Vector3 position;
    float size = 1;
    Color color = Color::White();
    /// Degrees about the camera axis, for a billboard.
    float rotation = 0;
    /// Seconds since it was emitted; it dies when this reaches lifetime.
    float age = 0;
    float lifetime = 1;
    /// Units per second.
    Vector3 velocity;
};

}  // namespace engine
