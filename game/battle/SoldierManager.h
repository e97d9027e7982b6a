#pragma once

#include <span>
#include <utility>
#include <vector>

#include "framework/core/ObjectManager.h"

namespace Kelvo::Rankbrawl {

class Soldier;

/// The level's registry of living soldiers of both armies, in registration order, and the
/// questions of who stands where on the path. Every query orders its candidates by path percent
/// afresh (ties keep registration order) and picks from that order:
/// - next soldier forward: the first whose percent is strictly greater than the given one;
/// - next soldier backward: the last whose percent is strictly less (of two at the same
///   percent, the later registered);
/// so the asking soldier never finds itself, nor anyone standing at exactly its percent.
class SoldierManager : public Kelvo::Base::Runtime::Components::ObjectManager<Soldier> {
public:
    /// The nearest registered soldier of either army strictly beyond percent in lookDirection
    /// (+1 forward, -1 backward).
    bool TryGetNextSoldier(double percent, int lookDirection, Soldier*& soldier) const;
    /// The same over the given soldiers, their order standing for registration order.
    bool TryGetNextSoldier(std::span<Soldier* const> soldiers, double percent, int lookDirection,
                           Soldier*& soldier) const;
    /// The nearest soldier strictly beyond percent among those travelling in a direction other
    /// than lookDirection, whatever their army (a soldier flying back counts for its own army).
    bool TryGetNextOpponent(double percent, int lookDirection, Soldier*& soldier) const;
    /// The last soldier of soldier's army in the line seen in its travel direction: the largest
    /// percent when it travels backward, the smallest otherwise; may be soldier itself.
    bool TryGetRearAlly(const Soldier& soldier, Soldier*& rearSoldier) const;

private:
    /// Orders `soldiers` by percent into order_, ties by their place in `soldiers`.
    void Order(std::span<Soldier* const> soldiers) const;

    // Reused by every query so that none allocates once the level runs.
    mutable std::vector<std::pair<double, std::size_t>> order_;
    mutable std::vector<Soldier*> candidates_;
};

}  // namespace Kelvo::Rankbrawl
