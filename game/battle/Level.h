#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

class ArmyController;
class Island;
class SoldierManager;

/// The root of a level: it finds the level's island, registry and armies when created, starts
/// the armies when the fight begins, and is the parent of everything spawned during the level,
/// so that destroying the level removes it all. Battle code finds it as the nearest active
/// ancestor that carries it.
class Level : public engine::Component {
public:
    /// The first on this object or its descendants.
    engine::Ref<Kelvo::Rankbrawl::Island> island;
    /// Every army controller on this object, in the order it holds them.
    std::vector<engine::Ref<ArmyController>> armies;
    /// The registry on this object.
    engine::Ref<Kelvo::Rankbrawl::SoldierManager> soldierManager;
    /// Coins the player wins with the level.
    int coins = 10;
    /// Upgrades the player makes in the level's feeding phase (0: none, no feeding phase);
    /// below 0, as by default, the level mode's own count applies.
    int upgrades = -1;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    /// Starts every army, in list order.
    void StartGame();

    Kelvo::Rankbrawl::Island* Island() const;
    Kelvo::Rankbrawl::SoldierManager* SoldierManager() const;
};

}  // namespace Kelvo::Rankbrawl
