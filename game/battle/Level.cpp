/*
 * Gathers the level's parts when it is created and passes the start of the fight on to its armies.
 * Soldiers and armies reach the path and the registry through it.
 */
#include "game/battle/Level.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/RangedField.h"
#include "game/battle/ArmyController.h"
#include "game/battle/Island.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::Level, "Level");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::Level::StartGame, "Level.StartGame");

void Level::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    engine::RangedField(v, "coins", coins, 0, 1000000, "a whole number of coins from 0 to 1000000");
    engine::RangedField(v, "upgrades", upgrades, -1, 100,
                        "a whole number of upgrades from 0 to 100, or -1 for the level mode's");
}

void Level::OnCreate() {
    // Soldier::OnCreate reads these references once, so they must be filled before a soldier below
    // this level is created.
    soldierManager = Get<Kelvo::Rankbrawl::SoldierManager>();
    island = GetInChildren<Kelvo::Rankbrawl::Island>();
    // Emptied first so that a repeated call lists no army twice.
    armies.clear();
    for (ArmyController* army : Owner().GetAll<ArmyController>())
        armies.emplace_back(army);
}

Kelvo::Rankbrawl::Island* Level::Island() const {
    return island.Get();
}
Kelvo::Rankbrawl::SoldierManager* Level::SoldierManager() const {
    return soldierManager.Get();
}

void Level::StartGame() {
    for (const engine::Ref<ArmyController>& army : armies) {
        // An army destroyed since creation reads as empty and is skipped.
        if (ArmyController* live = army.Get()) live->StartGame();
    }
}

}  // namespace Kelvo::Rankbrawl
