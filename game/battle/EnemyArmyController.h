#pragma once

#include "game/battle/ArmyController.h"

namespace Kelvo::Rankbrawl {

/// The enemy's army: it walks its soldiers, and raises EnemyKilled once when its last soldier
/// is gone during the fight.
class EnemyArmyController : public ArmyController {
public:
    /// Guards the one EnemyKilled.
    bool alive = false;

    void LateTick() override;
    void StartGame() override {}

protected:
    void OnStart() override { alive = true; }
};

}  // namespace Kelvo::Rankbrawl
