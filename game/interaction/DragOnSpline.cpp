/*
 * Turns a held finger into a place on the soldier's path. Each tick gathers the holding fingers,
 * picks a screen point, casts it into the world and moves the follower to the nearest point of the
 * path, then raises SoldierSwapping. With no finger left, the tick puts the soldier back at its
 * start position, and Release does the same from outside the tick.
 */
#include "game/interaction/DragOnSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Plane.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/SoldierSwapping.h"
#include "game/battle/Soldier.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::DragOnSpline, "DragOnSpline");

void DragOnSpline::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("handPosition", handPosition);
    v.Field("Use", Use);
}

void DragOnSpline::OnCreate() {
    Use.RequireSelectable(Owner());
    soldier = GetInParent<Kelvo::Rankbrawl::Soldier>(true);
    // The soldier's own follower is preferred; the parents are searched only when there is no
    // soldier.
    pathFollower = soldier ? soldier->Follower() : GetInParent<engine::SplineFollower>(true);
    camera = engine::Camera::Main();
    isDragged = false;
}

void DragOnSpline::Tick() {
    Use.GetFingers(fingers_);
    engine::SplineFollower* follower = pathFollower.Get();
    Kelvo::Rankbrawl::Soldier* held = soldier.Get();
    if (!fingers_.empty()) {
        isDragged = true;
        const Kelvo::Base::Vector3Value* hand = handPosition.Get();
        const engine::Vector2 point = hand && hand->HasBeenSet()
                                          ? engine::Vector2(hand->Value().x, hand->Value().y)
                                          : fingers_.front()->screenPosition;
        DragTo(point);
        if (held)
            Kelvo::Events::CentralBus::Raise(
                Kelvo::Events::SoldierSwapping(engine::Ref<engine::Component>(held)));
    } else if (isDragged && follower && held) {
        follower->SetMotionOffset({0, 0});
        held->SetStartPosition(held->StartPosition(), true);
    }
}

void DragOnSpline::DragTo(engine::Vector2 screenPoint) {
    engine::SplineFollower* follower = pathFollower.Get();
    const engine::Camera* eye = camera ? camera.Get() : engine::Camera::Main();
    if (!follower || !follower->spline || !eye) return;
    // A screen point has no depth, so the plane supplies it: it faces along the world's forward
    // axis and passes through this object, which makes the ray land at the object's own depth.
    const engine::Plane plane(engine::Vector3::Forward(), GetTransform().Position());
    const engine::Ray ray = eye->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    float distance = 0;
    // A miss, or a hit at distance zero or less, leaves the follower where it was. Written as a
    // negation, the test also rejects a NaN distance.
    if (!plane.Raycast(ray, distance) || !(distance > 0)) return;
    const engine::SplineSample nearest = follower->spline->Project(ray.GetPoint(distance), 0, 1);
    follower->SetPercent(nearest.percent);
    // The lift is an offset on top of the path position, so it can be cleared later without
    // changing the percent.
    follower->SetMotionOffset({0, kLift});
}

void DragOnSpline::Release() {
    Kelvo::Rankbrawl::Soldier* held = soldier.Get();
    engine::SplineFollower* follower = pathFollower.Get();
    if (!isDragged || !held || !follower) return;
    follower->SetMotionOffset({0, 0});
    held->SetStartPosition(held->StartPosition(), true);
}

}  // namespace Kelvo::Rankbrawl
