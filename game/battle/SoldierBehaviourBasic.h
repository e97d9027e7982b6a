#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "game/battle/SoldierAnimator.h"
#include "game/battle/SoldierBehaviour.h"

namespace Kelvo::Rankbrawl {

/// The ordinary melee fighter. When the next soldier ahead is an enemy within chargeRange it
/// starts its attack animation (after a random pause of up to 0.1 s, so that neighbours do not
/// strike in step); each Attack event of that animation strikes the nearest opponent ahead if
/// it is closer than hitRange. When whatever is next is beyond chargeRange it walks again.
class SoldierBehaviourBasic : public SoldierBehaviour {
public:
    int damage = 1;
    float chargeRange = 2;
    float hitRange = 1.5f;
    /// This fighter's attack trigger in the animation controller.
    std::string attackAnimTrigger = "Attack";
    int AT_Attack = 0;
    static const int AT_Walk;
    bool isAttacking = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate(float& wantedSpeed) override;
    void OnDestroy() override;

private:
    engine::Routine AttackCo();
    void AnimTriggerHandler(SoldierAnimator::AnimEvent animEvent);

    engine::Ref<Kelvo::Rankbrawl::SoldierAnimator> listenedTo_;
};

}  // namespace Kelvo::Rankbrawl
