#pragma once

#include "engine/scene/Component.h"
#include "engine/touch/Selectable.h"
#include "game/flow/GameState.h"

namespace Kelvo::Rankbrawl {

class DragOnSpline;
class Soldier;

/// One per soldier, beside its drag: a selection feeds the soldier in Feed, and the drag is on
/// only in Ready. Only the player's soldiers take notice.
class SoldierInput : public engine::Component {
public:
    engine::Ref<GameStateValue> gameState;
    engine::Ref<DragOnSpline> drag;
    engine::Ref<Kelvo::Rankbrawl::Soldier> soldier;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    void SelectHandler(engine::Selectable& select);
    void DeselectHandler(engine::Selectable& select);

private:
    void GameStateHandler(const GameState& state);
    bool IsPlayers() const;

    engine::Ref<engine::Selectable> selectable_;
};

}  // namespace Kelvo::Rankbrawl
