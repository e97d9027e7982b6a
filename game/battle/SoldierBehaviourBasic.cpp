/*
 * Polls the line ahead each update and turns it into attack or walk triggers, with isAttacking as
 * the state between them. Damage is not dealt there: it comes when the animator relay reports an
 * Attack event, so a blow lands in step with the animation. OnStart must have hooked the relay for
 * that to happen, and OnDestroy unhooks the same relay.
 */
#include "game/battle/SoldierBehaviourBasic.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "game/battle/Health.h"
#include "game/battle/Island.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierBehaviourBasic, "SoldierBehaviourBasic");

const int SoldierBehaviourBasic::AT_Walk = engine::Animator::StringToHash("Walk");

void SoldierBehaviourBasic::Fields(engine::FieldVisitor& v) {
    SoldierBehaviour::Fields(v);
    v.Field("damage", damage);
    v.Field("chargeRange", chargeRange);
    v.Field("hitRange", hitRange);
    v.Field("attackAnimTrigger", attackAnimTrigger);
}

void SoldierBehaviourBasic::OnStart() {
    // Hashed per instance, unlike AT_Walk, because the trigger's name is a data field that may
    // differ between fighters.
    AT_Attack = engine::Animator::StringToHash(attackAnimTrigger);
    isAttacking = false;
    Soldier* self = soldier.Get();
    if (Kelvo::Rankbrawl::SoldierAnimator* relay = self ? self->SoldierAnimator() : nullptr) {
        relay->onAnimTrigger.AddListener(engine::Delegate<void(SoldierAnimator::AnimEvent)>::Bind<
                                         &SoldierBehaviourBasic::AnimTriggerHandler>(this));
        // Kept so that OnDestroy unhooks the very relay subscribed to here, without asking the
        // soldier for it again.
        listenedTo_ = relay;
    }
}

void SoldierBehaviourBasic::OnDestroy() {
    if (Kelvo::Rankbrawl::SoldierAnimator* relay = listenedTo_.Get()) {
        relay->onAnimTrigger.RemoveListener(
            engine::Delegate<void(SoldierAnimator::AnimEvent)>::Bind<
                &SoldierBehaviourBasic::AnimTriggerHandler>(this));
    }
}

void SoldierBehaviourBasic::OnUpdate(float& wantedSpeed) {
    (void)wantedSpeed;  // the soldier's own rule stops it 1.2 behind whoever is next
    Soldier* self = soldier.Get();
    if (!self || !self->IsAlive()) return;
    const NextInLine line = LookAhead();
    // The two tests meet without a gap: with chargeRange 2, an enemy at exactly 2 starts the
    // attack, and a distance of 2.1 ends it.
    if (line.next && !isAttacking && line.enemy && line.distance <= chargeRange) {
        StartRoutine(AttackCo());
    } else if (isAttacking && line.distance > chargeRange) {
        isAttacking = false;
        SetTrigger(AT_Walk);
    }
}

engine::Routine SoldierBehaviourBasic::AttackCo() {
    // Set before the pause, so that updates during the wait do not start a second attack.
    isAttacking = true;
    co_await engine::WaitSeconds(engine::Random::Range(0.0f, 0.1f));
    // Set even when the attack was called off meanwhile.
    SetTrigger(AT_Attack);
}

void SoldierBehaviourBasic::AnimTriggerHandler(SoldierAnimator::AnimEvent animEvent) {
    Soldier* self = soldier.Get();
    if (animEvent != SoldierAnimator::AnimEvent::Attack || !self || !self->IsAlive()) return;
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    // The opponent is looked up afresh at the moment of the blow, so it need not be the one that
    // started the attack.
    Soldier* opponent = nullptr;
    if (!registry ||
        !registry->TryGetNextOpponent(self->GetPercent(), self->TravelDirection(), opponent)) {
        return;
    }
    // Strictly closer: with hitRange 1.5, an opponent at 1.4 is hit and one at 1.5 is missed.
    if (GetDistance(self->GetPercent(), opponent->GetPercent()) < hitRange) {
        const engine::Vector3 at = opponent->GetTransform().Position();
        const engine::Vector3 dir = (at - self->GetTransform().Position()).Normalized();
        opponent->Health()->TakeDamage(static_cast<float>(damage), at, dir, {}, self);
    }
}

}  // namespace Kelvo::Rankbrawl
