#pragma once

#include "framework/core/ValueAssets.h"
#include "framework/core/events/Rotate.h"
#include "framework/core/events/SoldierSwapping.h"
#include "game/battle/ArmyController.h"

namespace Kelvo::Rankbrawl {

/// The player's army. Besides walking its soldiers it publishes the poses of the start shot
/// and the in-game follow shot, cuts to the start shot on its first frame and blends to the
/// follow shot when the fight starts, makes its front soldier leap back on Rotate, swaps
/// soldiers' slots while one is dragged, and raises PlayerKilled once when it has no soldiers
/// left.
class PlayerArmyController : public ArmyController {
public:
    engine::Ref<Kelvo::Base::PositionAndRotationValue> ingameFollowTarget;
    engine::Ref<Kelvo::Base::PositionAndRotationValue> startTarget;
    /// Guards the one PlayerKilled.
    bool alive = false;
    /// The largest percent the follow target has reached: it only moves forward.
    double topMostPercent = -1;

    void Fields(engine::FieldVisitor& v) override;
    void LateTick() override;
    void OnDestroy() override;

    void StartGame() override;

    void RotateHandler(Kelvo::Events::Rotate& event);
    void SoldierSwappingHandler(Kelvo::Events::SoldierSwapping& event);

protected:
    void OnStart() override;
};

}  // namespace Kelvo::Rankbrawl
