#pragma once

#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

class Island;
class Soldier;
class SoldierManager;

/// What a melee fighter sees ahead: the next soldier of either army in its travel direction,
/// the path distance to it (the largest finite float when there is none), and whether it is an
/// enemy.
struct NextInLine {
    Soldier* next = nullptr;
    float distance = 0;
    bool enemy = false;
};

/// What differs between kinds of fighters. The soldier asks it once per walking step, after it
/// has set the wanted speed to 3 (or 0 when someone stands within 1.2 ahead); the behaviour may
/// replace that speed.
class SoldierBehaviour : public engine::Component {
public:
    engine::Ref<Kelvo::Rankbrawl::Soldier> soldier;
    engine::Ref<Kelvo::Rankbrawl::SoldierManager> soldierManager;
    engine::Ref<Kelvo::Rankbrawl::Island> island;

    void OnCreate() override;
    void Begin() override;

    virtual void OnStart() {}
    virtual void OnUpdate(float& wantedSpeed) = 0;

protected:
    /// The nearest soldier of either army ahead of this one in its travel direction.
    bool TryGetNextSoldier(Soldier*& next) const;
    /// The nearest soldier ahead that travels the other way.
    bool TryGetNextOpponent(Soldier*& next) const;
    /// The path length between two percents on the island path.
    float GetDistance(double percent0, double percent1) const;
    NextInLine LookAhead() const;
    /// Sets a trigger on the controller of the soldier's animator relay.
    void SetTrigger(int id) const;
};

}  // namespace Kelvo::Rankbrawl
