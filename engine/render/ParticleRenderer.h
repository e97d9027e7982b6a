#pragma once

#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem;

/// Draws the ParticleSystem on its object as camera-facing quads, blended over the scene and
/// tested against its depth. A particle's colour is its own times this colour.
class ParticleRenderer : public Component {
public:
    enum class Shape { Round, Square };

    bool enabled = true;
    /// Round fades softly to nothing at the rim; Square fills the whole quad.
    Shape shape = Shape::Round;
    Color color = Color::White();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The system drawn: the one on this object, or nullptr.
    const ParticleSystem* System() const;

    /// Every enabled particle renderer, in the order they were enabled.
    static const std::vector<ParticleRenderer*>& AllRenderers();
};

template <>
struct EnumNames<ParticleRenderer::Shape> {
    static constexpr EnumName<ParticleRenderer::Shape> values[] = {
        {"Round", ParticleRenderer::Shape::Round}, {"Square", ParticleRenderer::Shape::Square}};
};

}  // namespace engine
