/*
 * Runs the lancer from OnUpdate by distance and time, without animation events; isCharging and
 * startChargeTime carry the charge from one update to the next. A single update can start the
 * charge, settle the encounter and then either stand down or override wantedSpeed, in that order
 * and from one look ahead.
 */
#include "game/battle/SoldierBehaviourLance.h"

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "game/battle/Health.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierAnimator.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierBehaviourLance, "SoldierBehaviourLance");

const int SoldierBehaviourLance::AT_Attack = engine::Animator::StringToHash("AttackLance");
const int SoldierBehaviourLance::AT_Walk = engine::Animator::StringToHash("Walk");

namespace {

constexpr float kWindUp = 0.4f;
constexpr float kChargeSpeed = 7;
constexpr float kHitStop = 0.12f;
const engine::Vector3 kBlowDirection{0, 0, 1};

}  // namespace

void SoldierBehaviourLance::Fields(engine::FieldVisitor& v) {
    SoldierBehaviour::Fields(v);
    v.Field("damage", damage);
    v.Field("chargeRange", chargeRange);
    v.Field("hitRange", hitRange);
}

void SoldierBehaviourLance::OnUpdate(float& wantedSpeed) {
    Soldier* self = soldier.Get();
    if (!self || !self->IsAlive()) return;
    const NextInLine line = LookAhead();
    // The bound is strict here but not where the charge ends: at exactly chargeRange no charge
    // starts, yet a running one goes on.
    if (line.next && !isCharging && line.enemy && line.distance < chargeRange) {
        isCharging = true;
        startChargeTime = engine::Time::TimeSinceStart();
        SetTrigger(AT_Attack);
    }
    if (line.next && isCharging && line.enemy && line.distance < hitRange) {
        Kelvo::Rankbrawl::Health* enemy = line.next->Health();
        // Hit points equal to the damage are not enough to win: a damage of 3 fells an enemy with
        // 2 left, while one with 3 left costs the lancer its life.
        if (enemy && enemy->Hp() < static_cast<float>(damage)) {
            enemy->TakeDamage(static_cast<float>(damage), line.next->GetTransform().Position(),
                              kBlowDirection, {}, self);
            HitStop(kHitStop);
        } else if (Kelvo::Rankbrawl::Health* own = self->Health()) {
            // The lancer takes all its remaining hit points as damage, with the enemy passed in
            // the place the other branch gives to the lancer.
            own->TakeDamage(own->Hp(), self->GetTransform().Position(), kBlowDirection, {},
                            line.next);
        }
    }
    if (!isCharging) return;
    if (!line.next || !line.enemy || line.distance > chargeRange) {
        isCharging = false;
        SetTrigger(AT_Walk);
        return;
    }
    // A charge begun at 10.0 s stands still until 10.4 s and runs from then on.
    wantedSpeed = engine::Time::TimeSinceStart() > startChargeTime + kWindUp ? kChargeSpeed : 0.0f;
}

void SoldierBehaviourLance::HitStop(float seconds) {
    engine::Time::SetTimeScale(0);
    // The delay must count real time, since a scaled one would never end at time scale 0. The
    // scale returns to 1, whatever it was before.
    engine::Tween::DelayedCall(
        seconds, [] { engine::Time::SetTimeScale(1); }, true, nullptr);
}

}  // namespace Kelvo::Rankbrawl
