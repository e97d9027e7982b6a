#pragma once

#include "engine/math/Gradient.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/battle/DamageValue.h"

namespace Kelvo::Rankbrawl {

/// The bar over a soldier and the damage numbers it pops up. A full and an empty bar are
/// hidden.
class HealthBar : public engine::Component {
public:
    engine::Gradient fillColor;
    /// Root of the visible bar, shown or hidden as a whole.
    engine::Ref<engine::Transform> topTransform;
    /// Its local x scale is the fill fraction.
    engine::Ref<engine::SpriteRenderer> fillRenderer;
    /// Placed where numbers show up; normally inactive.
    engine::Ref<DamageValue> damageValueProto;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    void SetValue(float normalizedValue);
    /// value / maxValue within [0, 1]; a maximum of 0 shows an empty bar.
    void SetValue(int value, int maxValue);
    /// Pops up one damage number, turned by a random yaw of up to 90 degrees either way.
    void DamageTaken(int damage);
};

/// The fill fraction value / maxValue as the bars show it: within [0, 1], and 0 for a maximum
/// of 0.
float BarFraction(int value, int maxValue);

}  // namespace Kelvo::Rankbrawl
