#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "game/battle/Alliance.h"
#include "game/flow/GameState.h"

namespace Kelvo::Rankbrawl {

class Level;
class Soldier;
class SoldierManager;

/// One army of a level, on the level root beside the registry. It keeps its living soldiers
/// and, while the phase is Ingame, steps them every frame front first, so that each soldier's
/// speed for the frame is decided before the soldiers behind it decide theirs.
class ArmyController : public engine::Component {
public:
    using Alliance = Kelvo::Rankbrawl::Alliance;

    engine::Ref<GameStateValue> gameState;
    Alliance alliance = Alliance::Player;
    engine::Ref<Kelvo::Rankbrawl::SoldierManager> soldierManager;
    /// This army's living soldiers, in registration order.
    std::vector<engine::Ref<Soldier>> soldiers;
    engine::Ref<Kelvo::Rankbrawl::Level> level;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void Begin() override;
    void Tick() override;

    /// Called by the level root when the fight starts.
    virtual void StartGame() = 0;
    /// The living soldier furthest ahead: the largest percent for the player's army, the
    /// smallest for the enemy's (ties: the later, then the earlier in the list).
    bool TryGetFrontSoldier(Soldier*& soldier) const;
    /// Rebuilds the list from the registry; a soldier of the level calls it when it is
    /// destroyed.
    void UpdateSoldiers() { ReFindSoldiers(); }
    /// One fight step: every living soldier front first; the dead leave the list.
    void FightStep();
    /// Whether the soldier is in this army's list.
    bool Contains(const Soldier& soldier) const;

protected:
    virtual void OnStart() {}
    void ReFindSoldiers();

private:
    /// The listed soldiers that still exist (living ones only, if asked), ordered by path
    /// percent, ties in list order.
    const std::vector<Soldier*>& Ordered(bool descending, bool livingOnly) const;
    void Remove(const Soldier* soldier);

    // Reused every frame so that the fight step does not allocate.
    mutable std::vector<std::pair<double, std::size_t>> keys_;
    mutable std::vector<Soldier*> listed_;
    mutable std::vector<Soldier*> ordered_;
    std::vector<engine::Ref<Soldier>> snapshot_;
};

}  // namespace Kelvo::Rankbrawl
