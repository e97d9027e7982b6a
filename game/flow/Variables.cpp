/*
 * Registers the shared soldier settings as an asset and ties them to data keys. The asset exposes
 * one group, "army", whose own visitor method lists its references.
 */
#include "game/flow/Variables.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/RefCodecs.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_ASSET(Kelvo::Rankbrawl::Variables, "Variables");

void ArmyVars::Fields(engine::FieldVisitor& v) {
    v.Field("enemyMaterial", enemyMaterial);
    v.Field("playerMaterial", playerMaterial);
    v.Field("dieFx", dieFx);
}

void Variables::Fields(engine::FieldVisitor& v) {
    v.Field("army", army);
}

}  // namespace Kelvo::Rankbrawl
