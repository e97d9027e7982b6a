/*
 * Trigger in the base class calls Init to list renderers with their colours, then both looks are
 * applied by walking that list. Renderers added under the target join it at the next trigger made
 * while no blink is running.
 */
#include "game/ui/BlinkFxColor.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/ui/BlinkFxExclude.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BlinkFxColor, "BlinkFxColor");

void BlinkFxColor::Fields(engine::FieldVisitor& v) {
    BlinkFxBase::Fields(v);
    v.Field("color", color);
}

void BlinkFxColor::Init() {
    // During a blink the materials hold the tint, which must not be recorded as standard.
    if (active || !target) return;
    for (engine::Renderer* renderer : GetAllBlinkable<engine::Renderer>(*target)) {
        const engine::ObjectHandle handle = renderer->Handle();
        const bool known = std::any_of(stdColors.begin(), stdColors.end(), [&](const StdColor& e) {
            return e.renderer.Handle() == handle;
        });
        // A listed renderer keeps its first colour, even if recoloured between blinks.
        if (!known) stdColors.push_back({renderer, renderer->GetMaterial().color});
    }
}

void BlinkFxColor::SetAsBlink() {
    for (const StdColor& entry : stdColors) {
        if (engine::Renderer* renderer = entry.renderer.Get())
            renderer->GetMaterial().color = color;
    }
}

void BlinkFxColor::SetAsStandard() {
    for (const StdColor& entry : stdColors) {
        if (engine::Renderer* renderer = entry.renderer.Get()) {
            renderer->GetMaterial().color = entry.color;
        }
    }
}

}  // namespace Kelvo::Rankbrawl
