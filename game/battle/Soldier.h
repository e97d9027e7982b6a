#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/JiggleBone.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/spline/SplineFollower.h"
#include "game/battle/Alliance.h"
#include "game/battle/DamageInfo.h"

namespace Kelvo::Rankbrawl {

class BlinkFxBase;
class Health;
class HealthBar;
class Island;
class Level;
class SoldierAnimator;
class SoldierBehaviour;
class SoldierManager;
class SoldierSetup;
class SoldierUpgrade;
class Variables;

/// One fighter of either army. It rides the level's path on a path follower: it walks at up to
/// 3 units a second and stops 1.2 units behind whoever stands next in its way, friend or foe;
/// it leaps back over its own army on the rotate button; it shows each hit with its bar, a
/// floating number and a blink; and it dies with a physics throw off the path. What differs
/// between kinds of fighters is its SoldierBehaviour.
class Soldier : public engine::Component {
public:
    /// Before the armies, so that a speed set in the fight step is what the animator shows in the
    /// next frame.
    static constexpr int TickOrder = -10;

    Kelvo::Rankbrawl::Alliance alliance = Kelvo::Rankbrawl::Alliance::Player;
    engine::Ref<Kelvo::Rankbrawl::HealthBar> healthBar;
    /// Its object is deactivated at creation.
    engine::Ref<SoldierUpgrade> upgrade;
    /// Gets the soldier's triggers and "WalkSpeed".
    engine::Ref<engine::Animator> animator;
    /// Its material shows the army.
    engine::Ref<engine::Renderer> meshRenderer;
    engine::Ref<BlinkFxBase> hitBlink;
    engine::Ref<engine::ParticleSystem> feedFx;
    engine::Ref<Kelvo::Rankbrawl::Variables> variables;
    /// What this soldier becomes when fed.
    engine::Ref<Soldier> upgradeTo;
    mutable engine::Ref<engine::SplineFollower> _follower;
    engine::Ref<engine::JiggleBone> jiggleBones;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Kelvo::Rankbrawl::Health> health;
    engine::Ref<SoldierSetup> setup;
    engine::Ref<Kelvo::Rankbrawl::SoldierManager> soldierManager;
    engine::Ref<Kelvo::Rankbrawl::Island> island;
    engine::Ref<Kelvo::Rankbrawl::SoldierAnimator> soldierAnimator;
    static const int AF_WalkSpeed;
    engine::Ref<SoldierBehaviour> behaviour;
    /// Scene units per second, never negative.
    float currentWalkSpeed = 0;
    float walkSpeedVelocity = 0;
    bool goingBack = false;
    /// In the leap's frame: z along the path in the travel direction, y up.
    engine::Vector3 backVelocity;
    engine::Vector3 backGravity;
    /// Relative to the take-off; only its height is shown.
    engine::Vector3 backPosition;
    /// The soldier's slot: a distance along the path, in scene units.
    float startPostion = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void Begin() override;
    void Tick() override;
    void OnDestroy() override;

    /// One walking or flight step; the army calls it every frame of the fight.
    void UpdatePlaying();
    /// Leaps back over the army to 1.4 units behind its rearmost soldier. Does nothing while
    /// flying, when the soldier is the only one of its army, or without an arc.
    void GoBack();
    /// The follower's path percent; 0 without a follower.
    double GetPercent() const;
    /// The follower's travel direction: +1 forward, -1 backward.
    int TravelDirection() const;
    /// Found in the object or its descendants on first use, then cached.
    engine::SplineFollower* Follower() const;
    /// With setFollower the follower is put that far from the path's start at once.
    void SetStartPosition(float position, bool setFollower);
    float StartPosition() const { return startPostion; }

    Kelvo::Rankbrawl::Health* Health() const;
    Kelvo::Rankbrawl::Alliance Alliance() const { return alliance; }
    Kelvo::Rankbrawl::SoldierAnimator* SoldierAnimator() const;
    bool GoingBack() const { return goingBack; }
    /// True while it has hit points and has not been thrown.
    bool IsAlive() const;

    /// Fresh uniform draws for the death throw, in degrees, units per second and radians per
    /// second.
    static float DieForceAngle();
    static float DieForcePower();
    static float DieTorquePower();

    /// Eats from the food pile, fills its bar and is replaced by its upgraded form. Ignored
    /// while a feed runs, and (logged once) for a soldier with no upgraded form.
    void StartFeed();
    /// Takes over the fed soldier's place: path, percent, army, facing and slot.
    void CopyInfo(const Soldier& other);
    bool Feeding() const { return feeding_; }

    /// Places the soldier for its army and slot: enemy slots are measured from the path's end,
    /// player slots from its start.
    void UpdateInEditor(Kelvo::Rankbrawl::Alliance newAlliance, float position);

private:
    void SetSpeed(float speed);
    void UpdateDirection(Kelvo::Rankbrawl::Alliance forAlliance);
    void UpdateMaterial(Kelvo::Rankbrawl::Alliance forAlliance);
    void WalkStep();
    void FlightStep();
    void DamageTakenHandler(DamageInfo info);
    void KilledHandler();
    void ShowHealth();
    /// The death throw; runs once, whichever way the hit points ran out.
    void Kill();
    void ReverseDirection();
    engine::Routine FeedCo();
    engine::Routine RemoveFood(int count);

    engine::Ref<Level> level_;
    bool thrown_ = false;
    bool feeding_ = false;
    bool warnedNoUpgrade_ = false;
};

}  // namespace Kelvo::Rankbrawl
