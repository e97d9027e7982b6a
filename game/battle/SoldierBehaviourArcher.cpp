/*
 * Makes a soldier shoot at the nearest opponent ahead once it is within range. Walking steps solve
 * the arc anew and store launch velocity and gravity; the arrow leaves later, when the clip's
 * Attack event arrives through the animator relay, and flies with the values stored last. The
 * wanted speed is left as the soldier set it, so shooting does not stop the walk.
 */
#include "game/battle/SoldierBehaviourArcher.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/helpers/Trajectory.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierBehaviourArcher, "SoldierBehaviourArcher");

const int SoldierBehaviourArcher::AT_Attack = engine::Animator::StringToHash("AttackBow");
const int SoldierBehaviourArcher::AT_Walk = engine::Animator::StringToHash("Walk");

namespace {

constexpr float kArrowSpeed = 7;
/// The aim leads a walking target by this share of its speed.
constexpr float kLead = 0.7f;

using Listener = engine::Delegate<void(SoldierAnimator::AnimEvent)>;

}  // namespace

void SoldierBehaviourArcher::Fields(engine::FieldVisitor& v) {
    SoldierBehaviour::Fields(v);
    v.Field("range", range);
    v.Field("shootDistanceToHeight", shootDistanceToHeight);
    v.Field("bowAim", bowAim);
    v.Field("arrowFab", arrowFab);
}

void SoldierBehaviourArcher::OnStart() {
    Soldier* self = soldier.Get();
    if (Kelvo::Rankbrawl::SoldierAnimator* relay = self ? self->SoldierAnimator() : nullptr) {
        relay->onAnimTrigger.AddListener(
            Listener::Bind<&SoldierBehaviourArcher::AnimTriggerHandler>(this));
        // Kept so that OnDestroy unsubscribes from this same relay without having to go through
        // the soldier again.
        listenedTo_ = relay;
    }
}

void SoldierBehaviourArcher::OnDestroy() {
    if (Kelvo::Rankbrawl::SoldierAnimator* relay = listenedTo_.Get()) {
        relay->onAnimTrigger.RemoveListener(
            Listener::Bind<&SoldierBehaviourArcher::AnimTriggerHandler>(this));
    }
}

void SoldierBehaviourArcher::OnUpdate(float& wantedSpeed) {
    (void)wantedSpeed;
    Soldier* self = soldier.Get();
    if (!self || !self->IsAlive()) return;
    Soldier* opponent = nullptr;
    const bool found = TryGetNextOpponent(opponent);
    const float d = found ? GetDistance(self->GetPercent(), opponent->GetPercent()) : 0.0f;
    if (!found || d > range) {
        // The flag limits the walk trigger to the step in which the target is lost.
        if (isAttacking) StandDown();
        return;
    }
    // The opponent's speed is signed along the path; in the aim's frame it is signed along the
    // archer's own travel direction, so an approaching opponent comes towards the archer.
    const engine::SplineFollower* theirs = opponent->Follower();
    // An opponent at -3 seen by an archer travelling +1 gives -3, and so does one at +3 seen by an
    // archer travelling -1. With the lead of 0.7 the target then moves at -2.1 along the aim's z.
    const float alongAim =
        (theirs ? theirs->FollowSpeed() : 0.0f) * static_cast<float>(self->TravelDirection());
    engine::Vector3 fireVelocity;
    float gravity = 0;
    engine::Vector3 impact;
    // Solved as if the path were straight: the archer at the origin, the target d ahead on z.
    if (!trj::solve_ballistic_arc_lateral(
            {0, 0, 0}, kArrowSpeed, {0, 0, d}, {0, 0, kLead * alongAim},
            shootDistanceToHeight.Evaluate(d), fireVelocity, gravity, impact)) {
        // Without an arc the attack state and the stored aim stay as they were, so an attack
        // already running can still release an arrow with the earlier values.
        return;
    }
    if (BowAim* bow = bowAim.Get()) {
        bow->GetTransform().SetLocalRotation(
            engine::Quaternion::LookRotation(fireVelocity.Normalized()));
    }
    // Triggered on entering the attack only; later steps just refresh the aim.
    if (!isAttacking) SetTrigger(AT_Attack);
    isAttacking = true;
    aimGravity = {0, -gravity, 0};
    aimVelocity = fireVelocity;
}

void SoldierBehaviourArcher::StandDown() {
    isAttacking = false;
    SetTrigger(AT_Walk);
    if (BowAim* bow = bowAim.Get())
        bow->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
}

void SoldierBehaviourArcher::AnimTriggerHandler(SoldierAnimator::AnimEvent animEvent) {
    Soldier* self = soldier.Get();
    // The event can arrive after the soldier has died, and then no arrow leaves.
    if (animEvent != SoldierAnimator::AnimEvent::Attack || !self || !self->IsAlive()) return;
    const Arrow* proto = arrowFab.Get();
    const BowAim* bow = bowAim.Get();
    if (!proto || !bow) return;
    Level* level = nullptr;
    self->Owner().TryGetInParent(level);
    const engine::Transform& from = bow->GetTransform();
    Arrow& arrow =
        engine::Spawn(*proto, from.Position(), from.Rotation(), level ? &level->Owner() : nullptr);
    const engine::SplineFollower* follower = self->Follower();
    // The aim is relative to the path, so the arrow also gets the spline and the travel direction.
    arrow.Fire(follower ? follower->spline.Get() : nullptr, aimVelocity, aimGravity,
               self->Alliance(), self->TravelDirection());
    arrow.shooter = self;
}

}  // namespace Kelvo::Rankbrawl
