/*
 * Draws progress as the width and colour of a fill sprite and spawns a popup when the count
 * reaches its maximum. The integer call works out the fraction and leaves the drawing to the float
 * call.
 */
#include "game/battle/SoldierUpgrade.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/battle/HealthBar.h"
#include "game/battle/LevelSpawn.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierUpgrade, "SoldierUpgrade");

void SoldierUpgrade::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("upgradedProto", upgradedProto);
    v.Field("fillColor", fillColor);
    v.Field("topTransform", topTransform);
    v.Field("fillRenderer", fillRenderer);
}

void SoldierUpgrade::SetValue(int value, int maxValue) {
    SetValue(BarFraction(value, maxValue));
    // Tests the integers, not the rounded fraction: 3 of 3 shows the popup, 4 of 3 does not.
    if (value == maxValue) {
        if (DamageValue* proto = upgradedProto.Get()) {
            SpawnPopupUnderLevel(*proto, *this, engine::Quaternion::Identity());
        }
    }
}

void SoldierUpgrade::SetValue(float normalizedValue) {
    if (engine::SpriteRenderer* fill = fillRenderer.Get()) {
        fill->GetTransform().SetLocalScale({normalizedValue, 1, 1});
        fill->color = fillColor.Evaluate(normalizedValue);
    }
}

}  // namespace Kelvo::Rankbrawl
