/*
 * Runs the player's army and the shots that show it. OnStart publishes the start pose, cuts to the
 * start camera and turns the soldiers across the path; StartGame blends to the follow camera and
 * lets the path turn the soldiers again. LateTick moves the follow pose with the front soldier and
 * watches for an empty army. Bus events drive the leap back and the slot swaps, from OnStart until
 * OnDestroy removes both subscriptions.
 */
#include "game/battle/PlayerArmyController.h"

#include <cmath>
#include <limits>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/CameraTransitionEvent.h"
#include "framework/core/events/PlayerKilled.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::PlayerArmyController, "PlayerArmyController");

namespace {

using Kelvo::Events::CameraTransitionEvent;
using Kelvo::Events::CentralBus;

/// Two dragged slots swap only when the nearer one is nearer by this much, so that they do not
/// swap back and forth at the midpoint.
constexpr float kSwapMargin = 0.05f;

/// The direction across the path at a sample, flat: zero when it has no horizontal length.
engine::Vector3 FlatRight(engine::Vector3 right) {
    right.y = 0;
    const float length = right.Magnitude();
    // A right vector of (3, 4, 0) flattens to (3, 0, 0) and becomes (1, 0, 0). A nearly vertical
    // one has no usable direction, and dividing by its tiny length would only magnify noise.
    return length > 1e-5f ? right / length : engine::Vector3::Zero();
}

/// A pose on the path looking across it, at the armies from their left.
Kelvo::Base::PositionAndRotation ShotAt(const engine::SplineSample& sample) {
    return {sample.position, engine::Quaternion::LookRotation(-FlatRight(sample.right))};
}

engine::Delegate<void(Kelvo::Events::Rotate&)> RotateDelegate(PlayerArmyController* army) {
    return engine::Delegate<void(
        Kelvo::Events::Rotate&)>::Bind<&PlayerArmyController::RotateHandler>(army);
}

engine::Delegate<void(Kelvo::Events::SoldierSwapping&)> SwapDelegate(PlayerArmyController* army) {
    return engine::Delegate<void(Kelvo::Events::SoldierSwapping&)>::Bind<
        &PlayerArmyController::SoldierSwappingHandler>(army);
}

}  // namespace

void PlayerArmyController::Fields(engine::FieldVisitor& v) {
    ArmyController::Fields(v);
    v.Field("ingameFollowTarget", ingameFollowTarget);
    v.Field("startTarget", startTarget);
}

void PlayerArmyController::OnStart() {
    alive = true;
    const Island* path = level ? level->Island() : nullptr;
    // The check for soldiers also keeps the average below from dividing by zero.
    if (!soldiers.empty() && path) {
        double sum = 0;
        for (const engine::Ref<Soldier>& soldier : soldiers)
            sum += soldier->GetPercent();
        if (Kelvo::Base::PositionAndRotationValue* shot = startTarget.Get()) {
            // The shot stands at the average percent: soldiers at 0.1, 0.2 and 0.3 put it at 0.2.
            // It is set before the cut below, so that the camera finds a current pose.
            shot->SetValue(
                ShotAt(path->GetSplineSample(sum / static_cast<double>(soldiers.size()))));
        }
    }
    CentralBus::Subscribe<Kelvo::Events::Rotate>(RotateDelegate(this));
    CentralBus::Raise(CameraTransitionEvent("StartCam", CameraTransitionEvent::Transition::Cut));
    // The soldiers face across the path until the fight.
    for (const engine::Ref<Soldier>& entry : soldiers) {
        engine::SplineFollower* follower = entry->Follower();
        if (!follower) continue;
        // Otherwise the follower would overwrite the rotation set next. StartGame switches it back
        // on.
        follower->applyRotation = false;
        entry->GetTransform().SetRotation(
            engine::Quaternion::LookRotation(FlatRight(follower->CurrentSample().right)));
    }
    // Below every percent on the path, so the first soldier LateTick finds there publishes a
    // follow pose.
    topMostPercent = -1;
    CentralBus::Subscribe<Kelvo::Events::SoldierSwapping>(SwapDelegate(this));
}

void PlayerArmyController::StartGame() {
    CentralBus::Raise(
        CameraTransitionEvent("IngameFollowCam", CameraTransitionEvent::Transition::Blend));
    for (const engine::Ref<Soldier>& entry : soldiers) {
        if (Soldier* soldier = entry.Get()) {
            if (engine::SplineFollower* follower = soldier->Follower())
                follower->applyRotation = true;
        }
    }
}

void PlayerArmyController::LateTick() {
    const Soldier* front = nullptr;
    for (const engine::Ref<Soldier>& entry : soldiers) {
        const Soldier* soldier = entry.Get();
        // The player's army walks towards larger percents, so the largest is the front. On a tie
        // the earlier soldier in the list wins.
        if (soldier && (!front || soldier->GetPercent() > front->GetPercent())) front = soldier;
    }
    const Island* path = level ? level->Island() : nullptr;
    if (front && path) {
        const engine::SplineSample sample = path->GetSplineSample(front->GetPercent());
        // If the leader at 0.40 leaps back and the next soldier is at 0.35, the target waits at
        // 0.40 until someone passes it.
        if (sample.percent > topMostPercent) {
            topMostPercent = sample.percent;
            if (Kelvo::Base::PositionAndRotationValue* target = ingameFollowTarget.Get()) {
                target->SetValue(ShotAt(sample));
            }
        }
    }
    // This does not depend on the game state, unlike the enemy army's test: an army that has no
    // soldiers from the start raises the event too.
    if (alive && soldiers.empty()) {
        alive = false;
        CentralBus::Raise(Kelvo::Events::PlayerKilled{});
    }
}

void PlayerArmyController::OnDestroy() {
    // The delegates point at this object, so they must leave the bus before it is gone.
    CentralBus::Unsubscribe<Kelvo::Events::Rotate>(RotateDelegate(this));
    CentralBus::Unsubscribe<Kelvo::Events::SoldierSwapping>(SwapDelegate(this));
}

void PlayerArmyController::RotateHandler(Kelvo::Events::Rotate&) {
    Soldier* front = nullptr;
    if (TryGetFrontSoldier(front)) front->GoBack();
}

void PlayerArmyController::SoldierSwappingHandler(Kelvo::Events::SoldierSwapping& event) {
    // Yields null when the event carries nothing or something other than a soldier.
    auto* dragged = dynamic_cast<Soldier*>(event.soldier.Get());
    // Only this army's own soldiers swap slots in it.
    if (!dragged || !Contains(*dragged)) return;
    const engine::SplineFollower* follower = dragged->Follower();
    if (!follower || !follower->spline) return;
    // Where the dragged soldier is now, as a length from the path's start, so that it can be
    // compared with the slots.
    const float w = static_cast<float>(follower->spline->CalculateLength(0, dragged->GetPercent()));
    Soldier* nearest = nullptr;
    float nearestGap = std::numeric_limits<float>::infinity();
    for (const engine::Ref<Soldier>& entry : soldiers) {
        Soldier* other = entry.Get();
        if (!other || other == dragged) continue;
        // Measured to the other soldier's slot, not to where it stands at the moment.
        const float gap = std::fabs(other->StartPosition() - w);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = other;
        }
    }
    if (!nearest) return;
    // With the dragged slot at 2 and the other at 4, a drag to 3.02 gives 0.98 + 0.05 against 1.02
    // and changes nothing; at 3.03 it is 1.02 against 1.03 and they swap. To swap back, the
    // soldier must return below about 2.975.
    if (nearestGap + kSwapMargin < std::fabs(w - dragged->StartPosition())) {
        // Both slots are read before either is written, or the two soldiers would end up sharing
        // one.
        const float vacated = dragged->StartPosition();
        const float taken = nearest->StartPosition();
        nearest->SetStartPosition(vacated, true);
        // The dragged soldier is under the finger: it goes to its new slot when released.
        dragged->SetStartPosition(taken, false);
    }
}

}  // namespace Kelvo::Rankbrawl
