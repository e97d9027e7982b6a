#pragma once

#include "engine/math/Gradient.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/battle/DamageValue.h"

namespace Kelvo::Rankbrawl {

/// The bar that fills while a soldier eats; when it is full a popup (its text from the template)
/// shows. Unlike the health bar it never hides itself.
class SoldierUpgrade : public engine::Component {
public:
    engine::Ref<DamageValue> upgradedProto;
    engine::Gradient fillColor;
    /// Not read in play: the soldier shows and hides the whole bar object.
    engine::Ref<engine::Transform> topTransform;
    engine::Ref<engine::SpriteRenderer> fillRenderer;

    void Fields(engine::FieldVisitor& v) override;

    /// Fills value / maxValue; at value == maxValue the popup shows, once per such call.
    void SetValue(int value, int maxValue);
    void SetValue(float normalizedValue);
};

}  // namespace Kelvo::Rankbrawl
