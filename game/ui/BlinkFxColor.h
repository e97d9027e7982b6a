#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/ui/BlinkFxBase.h"

namespace Kelvo::Rankbrawl {

/// Blinks by tinting each renderer's own material instance (slot 0) with `color`, so that
/// renderers sharing a material never blink together.
class BlinkFxColor : public BlinkFxBase {
public:
    /// The blink tint.
    engine::Color color = engine::Color::White();

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;
    void SetAsBlink() override;
    void SetAsStandard() override;

private:
    struct StdColor {
        engine::Ref<engine::Renderer> renderer;
        engine::Color color;
    };

    /// The colour each renderer had when it was first recorded, in the order recorded. Never
    /// emptied: entries of destroyed renderers stay and are skipped.
    std::vector<StdColor> stdColors;
};

}  // namespace Kelvo::Rankbrawl
