#pragma once

#include "game/battle/SoldierBehaviour.h"

namespace Kelvo::Rankbrawl {

/// The lancer: when an enemy is next within chargeRange it winds up for 0.4 s, then charges at
/// 7 units a second past the 1.2 stop rule. The encounter is settled in one blow once an enemy
/// is closer than hitRange: an enemy with fewer hit points than the lance's damage dies, and the
/// whole game freezes for 0.12 s of real time; otherwise the lancer dies.
class SoldierBehaviourLance : public SoldierBehaviour {
public:
    int damage = 3;
    float chargeRange = 5;
    float hitRange = 1;
    static const int AT_Attack;
    static const int AT_Walk;
    bool isCharging = false;
    /// Scaled game time at which the charge started.
    float startChargeTime = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnUpdate(float& wantedSpeed) override;

    /// Freezes game time for `seconds` of real time. The call that restores the time scale has
    /// no owner, so it runs whatever happens to the lancer meanwhile.
    static void HitStop(float seconds);
};

}  // namespace Kelvo::Rankbrawl
