#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class ParticleSystem;

/// One particle meeting a collider, in world space.
struct ParticleCollisionEvent {
    Vector3 intersection;
    /// The surface normal, facing the particle.
    Vector3 normal;
    /// The particle's velocity as it arrived, before the bounce.
    Vector3 velocity;
    Ref<Collider> collider;
};

/// Mixed into a component to hear about particles hitting its object's colliders, and for a
/// Rigidbody's object, any collider of that body. Each emitter calls once per frame in which
/// at least one of its particles hit; ParticleSystem::GetCollisionEvents then tells how many
/// and where. Disabled listener components hear nothing.
class ParticleCollisionListener {
public:
    virtual ~ParticleCollisionListener() = default;
    virtual void OnParticleCollision(ParticleSystem& emitter) = 0;
};

}  // namespace engine
