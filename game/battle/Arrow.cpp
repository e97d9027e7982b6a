/*
 * Flies an arrow along the level's spline and damages the first enemy it meets. Fire records the
 * starting point on the path, the offset from it and the velocity; until it has supplied a spline,
 * Tick does nothing. In flight, z is distance along the path and y is height above it, so the
 * arrow follows bends while falling under gravity. Flight ends when the tip drops below the path
 * or an enemy is hit.
 */
#include "game/battle/Arrow.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "framework/core/Layers.h"
#include "framework/helpers/LayerExtensions.h"
#include "game/battle/Health.h"
#include "game/battle/Soldier.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::Arrow, "Arrow");

namespace {

constexpr float kDamage = 2;
/// Share of the sideways offset taken away each frame.
constexpr float kDrawIn = 0.02f;
// The cast starts 0.1 behind the tip and is 0.12 long, so its centre ends 0.02 past the tip; the
// overlap behind catches a soldier the tip is already inside.
constexpr float kCastBehindTip = 0.1f;
constexpr float kCastRadius = 0.02f;
constexpr float kCastLength = 0.12f;

}  // namespace

void Arrow::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("arrowHead", arrowHead);
}

void Arrow::Fire(engine::Spline* path, engine::Vector3 fireVelocity, engine::Vector3 fireGravity,
                 Alliance alliance, int travelDirection) {
    const engine::Vector3 at = GetTransform().Position();
    if (path) firePosition = path->Project(at, 0, 1);
    // Turned into the path's own frame at the firing point, so x is the sideways distance from the
    // path whichever way the path runs there.
    localOffset = engine::Quaternion::Inverse(firePosition.rotation) * (at - firePosition.position);
    lastPosition = at;
    spline = path;
    velocity = fireVelocity;
    gravity = fireGravity;
    shooterAlliance = alliance;
    // Zero counts as forward.
    direction = travelDirection < 0 ? -1 : 1;
    facing_ = GetTransform().Rotation();
}

void Arrow::Tick() {
    const engine::Spline* path = spline.Get();
    if (!path) return;
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 tipBefore = arrowHead ? arrowHead->Position() : GetTransform().Position();
    // Velocity changes before position: with a vertical speed of 5, gravity -10 and a step of 0.1,
    // the speed becomes 4 and the height grows by 0.4.
    velocity += gravity * dt;
    splinePosition += velocity * dt;
    const engine::SplineSample sample =
        path->Evaluate(path->Travel(firePosition.percent, splinePosition.z, direction));
    // An offset of 1 becomes 0.98, then 0.9604. The share is per frame, not per second, so the
    // arrow closes in on the path faster at higher frame rates.
    if (localOffset.x != 0) localOffset.x += (0 - localOffset.x) * kDrawIn;
    const engine::Vector3 p = sample.position +
                              engine::Vector3(0, splinePosition.y + localOffset.y, 0) +
                              sample.right * localOffset.x;
    const engine::Vector3 moved = p - lastPosition;
    // Frozen time moves nothing: keep the last facing and test no hit along no direction.
    const bool still = moved.Magnitude() <= 1e-5f;
    const engine::Vector3 facing = still ? engine::Vector3::Zero() : moved.Normalized();
    if (!still) facing_ = engine::Quaternion::LookRotation(facing);
    GetTransform().SetPositionAndRotation(p, facing_);
    lastPosition = p;

    // Read after the move, unlike tipBefore, so the ground test uses the new pose.
    const float tipHeight = arrowHead ? arrowHead->Position().y : p.y;
    if (tipHeight < sample.position.y) SetEnabled(false);  // stuck in the ground for good
    if (!still) HitFirstEnemy(tipBefore - facing * kCastBehindTip, facing);
}

void Arrow::HitFirstEnemy(engine::Vector3 from, engine::Vector3 facing) {
    const int count = engine::Physics::SphereCastNonAlloc(
        from, kCastRadius, facing, hits.data(), kMaxHits, kCastLength,
        Kelvo::Base::Mask(Kelvo::Base::Layers::Soldier));
    // The results come nearest first.
    for (int i = 0; i < count; ++i) {
        if (!hits[i].collider) continue;
        Soldier* victim = hits[i].collider->Owner().GetInParent<Soldier>(true);
        // Skipping rather than stopping lets the arrow pass its own side and still hit an enemy
        // further along the same cast.
        if (!victim || victim->Alliance() == shooterAlliance) continue;
        if (Kelvo::Rankbrawl::Health* health = victim->Health()) {
            health->TakeDamage(kDamage, victim->GetTransform().Position(), facing, {}, shooter);
        }
        // Reached for an enemy without Health too; returning here limits an arrow to one victim.
        engine::Destroy(Owner());
        return;
    }
}

}  // namespace Kelvo::Rankbrawl
