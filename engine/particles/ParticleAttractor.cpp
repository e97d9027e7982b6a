/*
 * Keeps one shared list of enabled attractors for particle systems to walk: OnEnable appends,
 * OnDisable removes, and AllAttractors returns the list itself by reference, so it changes as
 * attractors come and go.
 */
#include "engine/particles/ParticleAttractor.h"

#include <algorithm>
#include <limits>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/RangedField.h"

namespace engine {

RB_REGISTER_COMPONENT(ParticleAttractor, "ParticleAttractor");

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// The function-local static is built on first use, so callers do not depend on static
// initialization order.
std::vector<ParticleAttractor*>& Live() {
    static std::vector<ParticleAttractor*> attractors;
    return attractors;
}

}  // namespace

void ParticleAttractor::Fields(FieldVisitor& v) {
    Component::Fields(v);
    RangedField(v, "strength", strength, -kLargest, kLargest, "a number");
    RangedField(v, "drag", drag, 0.0f, kLargest, "a drag of 0 or more");
    RangedField(v, "range", range, 0.0f, kLargest, "a range of 0 (everywhere) or more");
}

void ParticleAttractor::OnEnable() {
    Live().push_back(this);
}

void ParticleAttractor::OnDisable() {
    std::erase(Live(), this);
}

const std::vector<ParticleAttractor*>& ParticleAttractor::AllAttractors() {
    return Live();
}

}  // namespace engine
