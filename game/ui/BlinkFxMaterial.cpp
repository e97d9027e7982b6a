/*
 * Swaps whole material lists on the renderers under the target. Init saves each list once,
 * SetAsBlink replaces it with a uniform one, and SetAsStandard puts the saved one back.
 */
#include "game/ui/BlinkFxMaterial.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/ui/BlinkFxExclude.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BlinkFxMaterial, "BlinkFxMaterial");

void BlinkFxMaterial::Fields(engine::FieldVisitor& v) {
    BlinkFxBase::Fields(v);
    v.Field("material", material);
}

void BlinkFxMaterial::Init() {
    // A running blink has already replaced the lists, so recording now would save the blink
    // material as standard.
    if (active || !target) return;
    for (engine::Renderer* renderer : GetAllBlinkable<engine::Renderer>(*target)) {
        const engine::ObjectHandle handle = renderer->Handle();
        const bool known =
            std::any_of(stdMaterials.begin(), stdMaterials.end(),
                        [&](const StdMaterials& e) { return e.renderer.Handle() == handle; });
        // The list is copied, so replacing the renderer's list later leaves the record intact.
        if (!known) stdMaterials.push_back({renderer, renderer->materials});
    }
}

void BlinkFxMaterial::SetAsBlink() {
    for (const StdMaterials& entry : stdMaterials) {
        if (engine::Renderer* renderer = entry.renderer.Get()) {
            // The recorded size keeps the slot count: a renderer with 3 slots gets 3 references to
            // the same material.
            renderer->materials =
                std::vector<engine::Ref<engine::Material>>(entry.materials.size(), material);
        }
    }
}

void BlinkFxMaterial::SetAsStandard() {
    for (const StdMaterials& entry : stdMaterials) {
        if (engine::Renderer* renderer = entry.renderer.Get()) {
            renderer->materials = entry.materials;
        }
    }
}

}  // namespace Kelvo::Rankbrawl
