/*
 * Turns a health fraction into the bar's width and colour, and spawns the damage numbers.
 * Whole-number values pass through BarFraction, which clamps them; the float SetValue uses its
 * argument as given.
 */
#include "game/battle/HealthBar.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "framework/helpers/RandomExtensions.h"
#include "game/battle/LevelSpawn.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::HealthBar, "HealthBar");
// The cast picks the one-argument overload, since the name alone would be ambiguous.
RB_REGISTER_METHOD(static_cast<void (Kelvo::Rankbrawl::HealthBar::*)(float)>(
                       &Kelvo::Rankbrawl::HealthBar::SetValue),
                   "HealthBar.SetValue");

float BarFraction(int value, int maxValue) {
    if (maxValue == 0) return 0;
    const float f = static_cast<float>(value) / static_cast<float>(maxValue);
    // A value of -5 out of 20 gives -0.25 and shows as 0; 30 out of 20 gives 1.5 and is cut to 1
    // below.
    if (!(f >= 0)) return 0;
    return std::min(f, 1.0f);
}

void HealthBar::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("fillColor", fillColor);
    v.Field("topTransform", topTransform);
    v.Field("fillRenderer", fillRenderer);
    v.Field("damageValueProto", damageValueProto);
}

void HealthBar::OnCreate() {
    // A provisional fill until the first real value arrives; Soldier::Begin sends the true
    // fraction.
    SetValue(0.3f);
}

void HealthBar::SetValue(float normalizedValue) {
    if (engine::Transform* top = topTransform.Get()) {
        top->Owner().SetActive(normalizedValue > 0 && normalizedValue < 1);
    }
    if (engine::SpriteRenderer* fill = fillRenderer.Get()) {
        // Only x shrinks: at 0.25 the fill has a quarter of its full width.
        fill->GetTransform().SetLocalScale({normalizedValue, 1, 1});
        fill->color = fillColor.Evaluate(normalizedValue);
    }
}

void HealthBar::SetValue(int value, int maxValue) {
    SetValue(BarFraction(value, maxValue));
}

void HealthBar::DamageTaken(int damage) {
    DamageValue* proto = damageValueProto.Get();
    if (!proto) return;
    const float yaw = Kelvo::Base::EngineRandomHelper::SignedRange(0, 90);
    engine::SceneObject& copy = SpawnPopupUnderLevel(
        *proto, *this, engine::Quaternion::AngleAxis(yaw, engine::Vector3::Up()));
    // The copy is already active here, so its text is written after activation.
    if (auto* value = copy.Get<DamageValue>()) value->Init(damage);
}

}  // namespace Kelvo::Rankbrawl
