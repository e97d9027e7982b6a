#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Pulls particles towards its object's position, like a damped spring: within `range` of it, a
/// particle gains strength x (the offset to the attractor) per second of velocity and loses a
/// share drag x dt of its velocity each step. The pull takes as long to bring a particle in from
/// far as from near; drag of twice the square root of strength brings it in without swinging
/// past, less lets it swing through (and so through a collider placed there).
///
/// Only systems whose externalForces module is enabled feel it, and only when this object's
/// layer is in their influenceMask. Disabled attractors pull nothing.
class ParticleAttractor : public Component {
public:
    /// Per second squared, per unit of offset; below 0 it pushes away.
    float strength = 10;
    /// Per second: the share of velocity lost each second, 0 or more.
    float drag = 2;
    /// World units from the attractor; 0: at any distance.
    float range = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Every enabled attractor, in the order they were enabled.
    static const std::vector<ParticleAttractor*>& AllAttractors();
};

}  // namespace engine
