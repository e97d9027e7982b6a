/*
 * Writes a damage number into a popup's text mesh; HealthBar calls Init on each copy it spawns.
 */
#include "game/battle/DamageValue.h"

#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::DamageValue, "DamageValue");

void DamageValue::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("damageText", damageText);
}

void DamageValue::Init(int damage) {
    // Without a text mesh the number is dropped.
    if (engine::TextMesh* text = damageText.Get()) text->text = std::to_string(damage);
}

}  // namespace Kelvo::Rankbrawl
