#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameState.h"

namespace Kelvo::Rankbrawl {

/// Marks a level that teaches: while it is played the tutorial hint shows what to do.
class TutorialLevel : public engine::Component {};

/// A tapping hand that shows a newcomer what to do, without words: in Feed it taps on the
/// soldier to feed, in Ready on the start button. It shows only while the level being played
/// carries a TutorialLevel, and hides while a soldier eats and once the fight starts.
class TutorialHint : public engine::Component {
public:
    engine::Ref<GameStateValue> gameState;
    /// The drawn hint; its pivot is the fingertip.
    engine::Ref<engine::ui::RectTransform> pointer;
    /// Pixels the hand rises and falls as it taps.
    float tapHeight = 28;
    /// Taps per second.
    float tapRate = 1.6f;

    void Fields(engine::FieldVisitor& v) override;
    void Tick() override;

    /// Where the hint points now, in screen pixels; false when it is hidden.
    bool TryGetTarget(engine::Vector2& screenPoint) const;

private:
    void Show(bool shown);
};

}  // namespace Kelvo::Rankbrawl
