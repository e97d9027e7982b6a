/*
 * Carries one soldier from its placement to its death or upgrade. OnCreate ties it to its level,
 * registry and health; UpdatePlaying then either walks it or advances its leap back, both by
 * steering the same spline follower. Hits arrive through Health's events and end in Kill, which
 * switches the follower off and leaves the body to physics. Feeding runs beside this as a routine
 * that replaces the object with its upgraded form.
 */
#include "game/battle/Soldier.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/FoodUsed.h"
#include "framework/core/events/SoldierUpgraded.h"
#include "framework/helpers/ComponentExtensions.h"
#include "framework/helpers/Trajectory.h"
#include "game/battle/ArmyController.h"
#include "game/battle/Health.h"
#include "game/battle/HealthBar.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/SoldierAnimator.h"
#include "game/battle/SoldierBehaviour.h"
#include "game/battle/SoldierManager.h"
#include "game/battle/SoldierSetup.h"
#include "game/battle/SoldierUpgrade.h"
#include "game/flow/Variables.h"
#include "game/ui/BlinkFxBase.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::Soldier, "Soldier");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::Soldier::GoBack, "Soldier.GoBack");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::Soldier::StartFeed, "Soldier.StartFeed");

const int Soldier::AF_WalkSpeed = engine::Animator::StringToHash("WalkSpeed");

namespace {

constexpr float kWalkSpeed = 3;
/// A soldier stops this far behind whoever is next on the path.
constexpr float kStopDistance = 1.2f;
// The smoothing time given to SmoothDamp, not an exact duration.
constexpr float kSpeedUpTime = 0.3f;
constexpr float kLeapLateralSpeed = 10;
/// The leap lands this far behind the rearmost soldier of the army.
constexpr float kLeapBehindRear = 1.4f;
/// The leap leads the rearmost soldier's walk by this share of its speed.
constexpr float kLeapLead = 0.7f;
constexpr float kLeapPeak = 3;
// Shown only from take-off to the first flight step, which replaces it with the computed height.
constexpr float kLeapTakeOffHeight = 2;
const engine::Vector3 kDieFxOffset{0, 0.6f, 0};
/// The upgrade bar fills in this many steps.
constexpr int kMaxUpgrade = 28;
/// The eating effect stops after this many steps.
constexpr int kFeedFxSteps = kMaxUpgrade - 20;
constexpr float kFeedStartWait = 0.4f;
constexpr float kBarStartWait = 0.4f;
constexpr float kBarStepWait = 0.03f;
constexpr float kUpgradeWait = 0.25f;
constexpr float kFoodInterval = 0.07f;

int Trigger(std::string_view name) {
    return engine::Animator::StringToHash(name);
}

}  // namespace

void Soldier::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("alliance", alliance);
    v.Field("healthBar", healthBar);
    v.Field("upgrade", upgrade);
    v.Field("animator", animator);
    v.Field("meshRenderer", meshRenderer);
    v.Field("hitBlink", hitBlink);
    v.Field("feedFx", feedFx);
    v.Field("variables", variables);
    v.Field("upgradeTo", upgradeTo);
    v.Field("startPostion", startPostion);
}

void Soldier::OnCreate() {
    // A setup on the same object decides army and slot, over whatever the soldier's own fields
    // hold.
    if (SoldierSetup* placed = Get<SoldierSetup>()) {
        setup = placed;
        alliance = placed->alliance;
        placed->SetEnabled(false);
        startPostion = placed->startPosition;
    }
    soldierAnimator = GetInChildren<Kelvo::Rankbrawl::SoldierAnimator>();
    jiggleBones = GetInChildren<engine::JiggleBone>();
    body = Get<engine::Rigidbody>();
    health = Get<Kelvo::Rankbrawl::Health>();
    if (engine::JiggleBone* jiggle = jiggleBones.Get()) jiggle->SetEnabled(false);
    behaviour = Get<SoldierBehaviour>();
    // Hidden until FeedCo shows it.
    if (SoldierUpgrade* bar = upgrade.Get()) bar->Owner().SetActive(false);

    Level* level = nullptr;
    // Without a level above it the soldier is not registered and gets no health listeners, so hits
    // lower its points but cause no reaction here.
    if (!Kelvo::Base::TryGetComponentInParent(*this, level)) return;
    level_ = level;
    soldierManager = level->SoldierManager();
    island = level->Island();
    // Data names only the soldier's army and slot: the path and the place on it follow from
    // the level.
    if (engine::SplineFollower* follower = Follower()) {
        // A path given in data wins. It has to be in place before the next step, which cannot
        // place a soldier without one.
        if (!follower->spline && island) follower->spline = island->spline;
        // Only soldiers with a setup are placed here; an upgraded form takes its place from
        // CopyInfo.
        if (setup) UpdateInEditor(alliance, startPostion);
    }
    if (Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get()) registry->Register(this);
    if (Kelvo::Rankbrawl::Health* hp = health.Get()) {
        hp->onDamageTaken.AddListener(
            engine::Delegate<void(DamageInfo)>::Bind<&Soldier::DamageTakenHandler>(this));
        // Hit points can also run out without a hit (Health.Kill): one death either way.
        hp->onKilled.AddListener(engine::Delegate<void()>::Bind<&Soldier::KilledHandler>(this));
    }
}

void Soldier::Begin() {
    // Stands still until UpdatePlaying sets a walking speed.
    if (engine::SplineFollower* follower = Follower()) follower->SetSpeed(0);
    UpdateDirection(alliance);
    UpdateMaterial(alliance);
    ShowHealth();
}

void Soldier::Tick() {
    if (engine::Animator* controller = animator.Get()) {
        const engine::SplineFollower* follower = Follower();
        // Enemies are given negative speeds; the animation needs only the size.
        controller->SetFloat(AF_WalkSpeed, follower ? std::fabs(follower->FollowSpeed()) : 0.0f);
    }
}

void Soldier::OnDestroy() {
    // Stops a feeding in progress, which would otherwise go on working with this object.
    StopAllRoutines();
    // Kill has already done this for a fallen soldier; it matters for one removed alive, as after
    // an upgrade.
    if (Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get())
        registry->Unregister(this);
    // The level may be going too: its parts read empty once they are gone.
    if (Level* level = level_.Get()) {
        for (const engine::Ref<ArmyController>& army : level->armies) {
            // Only armies of the soldier's own side refresh their list, the one their controllers
            // check for being empty.
            if (ArmyController* live = army.Get(); live && live->alliance == alliance) {
                live->UpdateSoldiers();
            }
        }
    }
}

Kelvo::Rankbrawl::Health* Soldier::Health() const {
    return health.Get();
}
Kelvo::Rankbrawl::SoldierAnimator* Soldier::SoldierAnimator() const {
    return soldierAnimator.Get();
}

engine::SplineFollower* Soldier::Follower() const {
    // Looked up on first use, because other objects may ask before OnCreate has run, and again for
    // as long as nothing was found.
    if (!_follower) _follower = GetInChildren<engine::SplineFollower>(true);
    return _follower.Get();
}

double Soldier::GetPercent() const {
    const engine::SplineFollower* follower = Follower();
    return follower ? follower->GetPercent() : 0.0;
}

int Soldier::TravelDirection() const {
    const engine::SplineFollower* follower = Follower();
    return follower ? static_cast<int>(follower->Direction()) : 1;
}

bool Soldier::IsAlive() const {
    const Kelvo::Rankbrawl::Health* hp = health.Get();
    // A thrown soldier counts as dead whatever its hit points say, and one without Health lives
    // until it is thrown.
    return !thrown_ && (!hp || hp->IsAlive());
}

void Soldier::SetStartPosition(float position, bool setFollower) {
    startPostion = position;
    if (!setFollower) return;
    if (engine::SplineFollower* follower = Follower()) {
        follower->SetDistance(position);
        follower->RebuildImmediate();
    }
}

void Soldier::UpdatePlaying() {
    // Walking and leaping exclude each other, since both set the follower's speed.
    if (goingBack) {
        FlightStep();
    } else {
        WalkStep();
    }
}

void Soldier::WalkStep() {
    float wanted = kWalkSpeed;
    Soldier* next = nullptr;
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    const Kelvo::Rankbrawl::Island* path = island.Get();
    // The distance is measured only after a next soldier was found, as `next` is null otherwise. A
    // gap of 1.2 stops the soldier, one of 1.3 lets it walk.
    if (registry && path && registry->TryGetNextSoldier(GetPercent(), TravelDirection(), next) &&
        path->CalculateLength(GetPercent(), next->GetPercent()) <= kStopDistance) {
        wanted = 0;
    }
    // Runs after the distance check, so it is handed 0 when the way is blocked and 3 when it is
    // free.
    if (SoldierBehaviour* fighting = behaviour.Get()) fighting->OnUpdate(wanted);
    // Speeding up is smoothed; slowing down and stopping are immediate.
    if (wanted > currentWalkSpeed) {
        // walkSpeedVelocity carries the rate of change from frame to frame, so it must persist
        // between calls.
        currentWalkSpeed =
            engine::Mathf::SmoothDamp(currentWalkSpeed, wanted, walkSpeedVelocity, kSpeedUpTime,
                                      engine::Mathf::Infinity, engine::Time::DeltaTime());
    } else {
        currentWalkSpeed = wanted;
        // Otherwise the next start would begin with the rate left over from the last one.
        walkSpeedVelocity = 0;
    }
    SetSpeed(currentWalkSpeed);
}

void Soldier::GoBack() {
    // A second start in mid-air would reverse the direction again and restart the arc.
    if (goingBack) return;
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    const Kelvo::Rankbrawl::Island* path = island.Get();
    engine::SplineFollower* follower = Follower();
    if (!registry || !path || !follower) return;
    Soldier* rear = nullptr;
    // The rearmost soldier has nobody to leap behind.
    if (!registry->TryGetRearAlly(*this, rear) || rear == this) return;

    const float a = path->CalculateLength(GetPercent(), rear->GetPercent());
    const engine::SplineFollower* rearFollower = rear->Follower();
    const float rearSpeed = rearFollower ? rearFollower->FollowSpeed() : 0.0f;
    engine::Vector3 fireVelocity;
    float gravity = 0;
    engine::Vector3 impact;
    // Solved with the soldier at the origin and forward as +z. With the rear soldier 3 behind and
    // walking at 3, the target lies at -1.4 - 3 = -4.4 and moves forward at 0.7 * 3 = 2.1.
    if (!trj::solve_ballistic_arc_lateral(
            {0, 0, 0}, kLeapLateralSpeed, {0, 0, -kLeapBehindRear - a},
            {0, 0, kLeapLead * rearSpeed}, kLeapPeak, fireVelocity, gravity, impact)) {
        // Nothing has been changed yet, so without a solution the soldier just walks on.
        return;
    }
    goingBack = true;
    if (engine::Animator* controller = animator.Get()) {
        controller->SetTrigger(Trigger("Walk"));
        controller->SetFloat(AF_WalkSpeed, 0);
    }
    // Paired with the call in FlightStep that turns it back on landing.
    ReverseDirection();
    // Negative: the soldier rides back along the path, in the direction just set.
    follower->SetSpeed(fireVelocity.z);
    // It keeps facing forward while it moves back.
    follower->applyDirectionRotation = false;
    follower->SetMotionOffset({0, kLeapTakeOffHeight});
    // The solver's gravity is used as a strength, so it is negated to pull down.
    backGravity = {0, -gravity, 0};
    backVelocity = fireVelocity;
    backPosition = {0, 0, 0};
}

void Soldier::FlightStep() {
    const float dt = engine::Time::DeltaTime();
    // Frozen time (a hit-stop) moves nothing: the leap has not risen yet, so it has not landed.
    if (!(dt > 0)) return;
    // Velocity is updated before position, so each step already moves with the new speed.
    backVelocity += backGravity * dt;
    backPosition += backVelocity * dt;
    engine::SplineFollower* follower = Follower();
    if (!follower) return;
    // Only the height is taken from the simulated position; the way back along the path comes from
    // the follower speed set in GoBack.
    follower->SetMotionOffset({0, backPosition.y});
    // Landed: the last step usually ends a little below zero, so the offset is set to exactly 0.
    if (!(backPosition.y > 0)) {
        follower->SetMotionOffset({0, 0});
        ReverseDirection();
        // From the next update on WalkStep sets the speed again, continuing from the walking speed
        // held before the leap.
        goingBack = false;
    }
}

void Soldier::ReverseDirection() {
    engine::SplineFollower* follower = Follower();
    if (!follower) return;
    follower->SetDirection(follower->Direction() == engine::SplineDirection::Backward
                               ? engine::SplineDirection::Forward
                               : engine::SplineDirection::Backward);
}

void Soldier::SetSpeed(float speed) {
    if (engine::SplineFollower* follower = Follower()) {
        // The sign follows the army, not the follower's current direction.
        follower->SetSpeed(alliance == Kelvo::Rankbrawl::Alliance::Enemy ? -speed : speed);
    }
}

void Soldier::UpdateDirection(Kelvo::Rankbrawl::Alliance forAlliance) {
    if (engine::SplineFollower* follower = Follower()) {
        follower->SetDirection(forAlliance == Kelvo::Rankbrawl::Alliance::Enemy
                                   ? engine::SplineDirection::Backward
                                   : engine::SplineDirection::Forward);
    }
}

void Soldier::UpdateMaterial(Kelvo::Rankbrawl::Alliance forAlliance) {
    engine::Renderer* renderer = meshRenderer.Get();
    const Kelvo::Rankbrawl::Variables* tuning = variables.Get();
    if (!renderer || !tuning) return;
    const engine::Ref<engine::Material>& material = forAlliance == Kelvo::Rankbrawl::Alliance::Enemy
                                                        ? tuning->army.enemyMaterial
                                                        : tuning->army.playerMaterial;
    // Without a material for this army the renderer keeps the one it has.
    if (material) renderer->SetSharedMaterial(material.Get());
}

void Soldier::ShowHealth() {
    Kelvo::Rankbrawl::HealthBar* bar = healthBar.Get();
    const Kelvo::Rankbrawl::Health* hp = health.Get();
    if (bar && hp) bar->SetValue(hp->NormalizedHealth());
}

void Soldier::DamageTakenHandler(DamageInfo info) {
    ShowHealth();
    if (Kelvo::Rankbrawl::HealthBar* bar = healthBar.Get()) {
        // Damage is fractional but shown whole: 2.6 pops up as 3.
        bar->DamageTaken(engine::Mathf::RoundToInt(info.damage));
    }
    if (BlinkFxBase* blink = hitBlink.Get()) blink->Trigger();
    // Uses the points recorded with the hit, so a listener that heals afterwards does not cancel
    // this death.
    if (info.hp <= 0) Kill();
}

void Soldier::KilledHandler() {
    ShowHealth();
    Kill();
}

void Soldier::Kill() {
    // A lethal hit gets here twice, first from DamageTakenHandler and then through onKilled; the
    // flag lets only the first through.
    if (thrown_) return;
    thrown_ = true;
    engine::Transform& transform = GetTransform();
    Level* level = level_.Get();
    if (const Kelvo::Rankbrawl::Variables* tuning = variables.Get()) {
        if (const engine::ParticleSystem* dieFx = tuning->army.dieFx.Get()) {
            // Placed under the level rather than the soldier, so that the effect can outlast the
            // body.
            engine::Spawn(dieFx->Owner(), transform.Position() + kDieFxOffset, transform.Rotation(),
                          level ? &level->Owner() : nullptr);
        }
    }
    if (engine::Animator* controller = animator.Get()) controller->SetTrigger(Trigger("Die"));
    // Done at once, not on destruction, so that others no longer find the falling body as the next
    // soldier on the path.
    if (Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get())
        registry->Unregister(this);

    engine::SplineFollower* follower = Follower();
    // The follower must let go of the object, or it would work against the physics below.
    if (follower) follower->follow = false;
    engine::Rigidbody* rigidbody = body.Get();
    if (!rigidbody) return;
    // Has to come before the forces, because a kinematic body ignores them.
    rigidbody->SetKinematic(false);
    const bool forward = !follower || follower->Direction() == engine::SplineDirection::Forward;
    // A soldier facing its travel direction has its right hand on opposite sides for the two
    // directions; the flip throws both to the same side of the path.
    engine::Vector3 side = forward ? transform.Right() : -transform.Right();
    side.y = 0;
    // The draws come in this order: angle, power, direction of the spin, spin.
    const float angle = DieForceAngle();
    const float power = DieForcePower();
    // Tilts the sideways direction upwards: 60 degrees turns (1, 0, 0) into about (0.5, 0.87, 0).
    // The drawn angles stay below 90, so the throw keeps a sideways part.
    const engine::Vector3 dir = engine::Vector3::RotateTowards(side, engine::Vector3::Up(),
                                                               angle * engine::Mathf::Deg2Rad, 0);
    // A velocity change ignores mass, so the drawn power is the speed added.
    rigidbody->AddForce(dir * power, engine::ForceMode::VelocityChange);
    const engine::Vector3 spinAxis = engine::Random::OnUnitSphere();
    const float spin = DieTorquePower();
    rigidbody->AddTorque(spinAxis * spin, engine::ForceMode::VelocityChange);
}

void Soldier::StartFeed() {
    // Each run would spawn a replacement of its own, so a second must not start.
    if (feeding_) return;
    if (!upgradeTo) {
        // Warns once per soldier, however often feeding is asked for.
        if (!warnedNoUpgrade_) {
            engine::Log::Warning("Soldier '" + Owner().Name() +
                                 "' has no upgraded form to become: it cannot be fed");
            warnedNoUpgrade_ = true;
        }
        return;
    }
    feeding_ = true;
    if (engine::Animator* controller = animator.Get()) controller->SetTrigger(Trigger("Feed"));
    if (engine::ParticleSystem* fx = feedFx.Get()) {
        fx->Owner().SetActive(true);
        fx->Play();
    }
    StartRoutine(FeedCo());
}

engine::Routine Soldier::FeedCo() {
    // The waits add up to 0.4 + 0.4 + 28 * 0.03 + 0.25 = 1.89 s before the new form is spawned,
    // and somewhat more in practice, as each wait ends on a frame.
    co_await engine::WaitSeconds(kFeedStartWait);
    // Runs alongside; this routine does not wait for it.
    StartRoutine(RemoveFood(kMaxUpgrade));
    co_await engine::WaitSeconds(kBarStartWait);
    SoldierUpgrade* bar = upgrade.Get();
    if (bar) bar->Owner().SetActive(true);
    for (int upgradeCount = 1; upgradeCount <= kMaxUpgrade; ++upgradeCount) {
        // Step 7 of 28 passes a quarter, and the last step a full bar.
        if (bar) bar->SetValue(upgradeCount, kMaxUpgrade);
        // Step 8, about 0.2 s after the bar appeared.
        if (upgradeCount == kFeedFxSteps) {
            if (engine::ParticleSystem* fx = feedFx.Get()) fx->Stop(true);
        }
        co_await engine::WaitSeconds(kBarStepWait);
    }
    if (engine::Animator* controller = animator.Get()) controller->SetTrigger(Trigger("Upgrade"));
    if (bar) bar->Owner().SetActive(false);
    co_await engine::WaitSeconds(kUpgradeWait);

    const Soldier* form = upgradeTo.Get();
    // The upgraded form is looked up again because it may have gone during the waits.
    if (!form) co_return;
    engine::Transform& transform = GetTransform();
    // Kept as a reference, not a pointer, because the new soldier may be destroyed during the
    // frame that follows.
    engine::Ref<Soldier> up =
        &engine::Spawn(*form, transform.Position(), transform.Rotation(), Owner().Parent());
    co_await engine::NextFrame();
    if (Soldier* replacement = up.Get()) replacement->CopyInfo(*this);
    Kelvo::Events::CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
    // Comes last, since CopyInfo reads from this soldier. OnDestroy then takes it off the registry
    // and refreshes its army.
    engine::Destroy(Owner());
}

engine::Routine Soldier::RemoveFood(int count) {
    for (int i = 0; i < count; ++i) {
        // The first event is raised at once; the wait comes after each one.
        Kelvo::Events::CentralBus::Raise(Kelvo::Events::FoodUsed{});
        co_await engine::WaitSeconds(kFoodInterval);
    }
}

void Soldier::CopyInfo(const Soldier& other) {
    engine::SplineFollower* follower = Follower();
    const engine::SplineFollower* theirs = other.Follower();
    if (follower && theirs) {
        // The path goes first, because a percent names a place only on a given path.
        follower->spline = theirs->spline;
        follower->RebuildImmediate();
        follower->SetPercent(theirs->GetPercent());
    }
    alliance = other.alliance;
    if (follower) {
        // Keeps the follower from replacing the rotation copied below.
        follower->applyRotation = false;
        follower->RebuildImmediate();
    }
    GetTransform().SetRotation(other.GetTransform().Rotation());
    startPostion = other.startPostion;
    if (engine::Animator* controller = animator.Get()) controller->SetTrigger(Trigger("Enter"));
}

float Soldier::DieForceAngle() {
    // Degrees above the horizontal; Kill converts them to radians.
    return engine::Random::Range(50.0f, 75.0f);
}
float Soldier::DieForcePower() {
    return engine::Random::Range(5.0f, 10.5f);
}
float Soldier::DieTorquePower() {
    return engine::Random::Range(1.0f, 9.0f);
}

void Soldier::UpdateInEditor(Kelvo::Rankbrawl::Alliance newAlliance, float position) {
    alliance = newAlliance;
    engine::SplineFollower* follower = Follower();
    // The alliance is stored even when there is no path to stand on yet.
    if (!follower || !follower->spline) return;
    UpdateDirection(alliance);
    UpdateMaterial(alliance);
    const engine::Spline& path = *follower->spline;
    // Slots are measured from each army's own end. On an evenly spaced path of length 20, position
    // 5 is percent 0.25 for the player and 0.75 for the enemy.
    const double percent = alliance == Kelvo::Rankbrawl::Alliance::Enemy
                               ? path.Travel(1.0, position, -1)
                               : path.Travel(0.0, position, 1);
    // Set together so that the follower's start and its current place agree.
    follower->startPercent = percent;
    follower->SetPercent(percent);
}

}  // namespace Kelvo::Rankbrawl
