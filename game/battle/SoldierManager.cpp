/*
 * Answers who stands next on the path by sorting candidates by percent and scanning the result.
 * The opponent and ally queries first filter the registry into candidates_, then use the same
 * sort. Both scratch vectors belong to the manager and are overwritten by later queries, so two
 * queries must not run on it at the same time.
 */
#include "game/battle/SoldierManager.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "game/battle/Soldier.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierManager, "SoldierManager");

// Percents 0.5, 0.2, 0.5 become the pairs (0.2, 1), (0.5, 0), (0.5, 2); the second number leads
// back to the soldier in the given span.
void SoldierManager::Order(std::span<Soldier* const> soldiers) const {
    order_.clear();
    for (std::size_t i = 0; i < soldiers.size(); ++i)
        order_.emplace_back(soldiers[i]->GetPercent(), i);
    // The index breaks ties, which makes this the stable order by percent.
    std::sort(order_.begin(), order_.end());
}

bool SoldierManager::TryGetNextSoldier(std::span<Soldier* const> soldiers, double percent,
                                       int lookDirection, Soldier*& soldier) const {
    soldier = nullptr;
    Order(soldiers);
    // Asked backward from 0.5 among 0.2, 0.5 and 0.8, the scan passes 0.8 and 0.5 and takes 0.2. A
    // direction of 0 counts as forward.
    if (lookDirection < 0) {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            if (it->first < percent) {
                soldier = soldiers[it->second];
                return true;
            }
        }
    } else {
        for (const auto& [p, index] : order_) {
            if (p > percent) {
                soldier = soldiers[index];
                return true;
            }
        }
    }
    return false;
}

bool SoldierManager::TryGetNextSoldier(double percent, int lookDirection, Soldier*& soldier) const {
    return TryGetNextSoldier(items, percent, lookDirection, soldier);
}

bool SoldierManager::TryGetNextOpponent(double percent, int lookDirection,
                                        Soldier*& soldier) const {
    candidates_.clear();
    for (Soldier* other : items) {
        if (other->TravelDirection() != lookDirection) candidates_.push_back(other);
    }
    // The span refers to candidates_ itself, which stays valid because the sort writes only to
    // order_.
    return TryGetNextSoldier(candidates_, percent, lookDirection, soldier);
}

bool SoldierManager::TryGetRearAlly(const Soldier& soldier, Soldier*& rearSoldier) const {
    rearSoldier = nullptr;
    candidates_.clear();
    for (Soldier* other : items) {
        if (other->Alliance() == soldier.Alliance()) candidates_.push_back(other);
    }
    if (candidates_.empty()) return false;
    Order(candidates_);
    // These indices count within candidates_, not within items.
    const std::size_t pick =
        soldier.TravelDirection() <= 0 ? order_.back().second : order_.front().second;
    rearSoldier = candidates_[pick];
    return true;
}

}  // namespace Kelvo::Rankbrawl
