/*
 * Raises EnemyKilled the first time LateTick finds the enemy army empty while the game state is
 * Ingame.
 */
#include "game/battle/EnemyArmyController.h"

#include "engine/data/TypeRegistry.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/EnemyKilled.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::EnemyArmyController, "EnemyArmyController");

void EnemyArmyController::LateTick() {
    const GameStateValue* phase = gameState.Get();
    if (!alive || !soldiers.empty() || !phase || phase->Value() != GameState::Ingame) return;
    // Cleared before raising, so that a listener leading back here cannot raise it again.
    alive = false;
    Kelvo::Events::CentralBus::Raise(Kelvo::Events::EnemyKilled{});
}

}  // namespace Kelvo::Rankbrawl
