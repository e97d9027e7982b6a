/*
 * Registers the placement component under its data name and binds its army, slot and soldier
 * reference, after the base component's own fields.
 */
#include "game/battle/SoldierSetup.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/battle/Soldier.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierSetup, "SoldierSetup");

void SoldierSetup::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("alliance", alliance);
    v.Field("startPosition", startPosition);
    v.Field("soldier", soldier);
}

}  // namespace Kelvo::Rankbrawl
