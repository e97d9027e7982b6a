#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/battle/Arrow.h"
#include "game/battle/BowAim.h"
#include "game/battle/SoldierAnimator.h"
#include "game/battle/SoldierBehaviour.h"

namespace Kelvo::Rankbrawl {

/// The archer aims at the nearest opponent ahead within range, leading its walk, tilts its bow
/// to the launch velocity and looses an arrow at every Attack event of its animation. It walks
/// and stops by the soldier's own rule. The aim works in the path frame with z along the
/// archer's own travel direction, so archers of both armies shoot at what they face.
class SoldierBehaviourArcher : public SoldierBehaviour {
public:
    float range = 8;
    /// Peak height of the arc above its higher end, by path distance to the target.
    engine::AnimationCurve shootDistanceToHeight;
    engine::Ref<BowAim> bowAim;
    engine::Ref<Arrow> arrowFab;
    static const int AT_Attack;
    static const int AT_Walk;
    bool isAttacking = false;
    engine::Vector3 aimGravity;
    engine::Vector3 aimVelocity;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate(float& wantedSpeed) override;
    void OnDestroy() override;

private:
    void AnimTriggerHandler(SoldierAnimator::AnimEvent animEvent);
    void StandDown();

    engine::Ref<Kelvo::Rankbrawl::SoldierAnimator> listenedTo_;
};

}  // namespace Kelvo::Rankbrawl
