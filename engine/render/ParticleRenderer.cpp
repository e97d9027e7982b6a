/*
 * Keeps a list of the particle renderers between their OnEnable and OnDisable, and looks up each
 * one's particle system on its own object at every call. The `enabled` field does not take a
 * renderer off the list, so whoever walks it has to read that field itself.
 */
#include "engine/render/ParticleRenderer.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::vector<ParticleRenderer*>& Live() {
    static std::vector<ParticleRenderer*> renderers;
    return renderers;
}

}  // namespace

void ParticleRenderer::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("enabled", enabled);
    v.Field("shape", shape);
    v.Field("color", color);
}

void ParticleRenderer::OnEnable() {
    Live().push_back(this);
}

void ParticleRenderer::OnDisable() {
    std::erase(Live(), this);
}

const ParticleSystem* ParticleRenderer::System() const {
    return Owner().Get<ParticleSystem>();
}

// The live list, not a copy: enabling or disabling a renderer while walking it can invalidate the
// iterators.
const std::vector<ParticleRenderer*>& ParticleRenderer::AllRenderers() {
    return Live();
}

RB_REGISTER_COMPONENT(engine::ParticleRenderer, "ParticleRenderer");

}  // namespace engine
