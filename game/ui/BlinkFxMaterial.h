#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ui/BlinkFxBase.h"

namespace Kelvo::Rankbrawl {

/// Blinks by drawing every material slot of each renderer with `material`.
class BlinkFxMaterial : public BlinkFxBase {
public:
    /// The blink material.
    engine::Ref<engine::Material> material;

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;
    void SetAsBlink() override;
    void SetAsStandard() override;

private:
    struct StdMaterials {
        engine::Ref<engine::Renderer> renderer;
        /// The renderer's shared materials, one per slot, in slot order.
        std::vector<engine::Ref<engine::Material>> materials;
    };

    /// What each renderer drew with when it was first recorded, in the order recorded. Never
    /// emptied: entries of destroyed renderers stay and are skipped.
    std::vector<StdMaterials> stdMaterials;
};

}  // namespace Kelvo::Rankbrawl
