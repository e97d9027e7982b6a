#pragma once

#include "engine/data/Asset.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"

namespace Kelvo::Rankbrawl {

/// What every soldier wears and leaves behind, by side.
struct ArmyVars {
    engine::Ref<engine::Material> enemyMaterial;
    engine::Ref<engine::Material> playerMaterial;
    /// The effect created where a soldier dies.
    engine::Ref<engine::ParticleSystem> dieFx;

    void Fields(engine::FieldVisitor& v);
};

/// The tuning shared by all soldiers; every soldier refers to it.
class Variables : public engine::Asset {
public:
    ArmyVars army;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace Kelvo::Rankbrawl
