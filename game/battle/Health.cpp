/*
 * Keeps hit points and reports their loss. TakeDamage subtracts first, raises onDamageTaken with
 * the new value, and raises onKilled if the points are still at or below zero afterwards. Kill
 * goes straight to onKilled.
 */
#include "game/battle/Health.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/RangedField.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::Health, "Health");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::Health::Kill, "Health.Kill");

void Health::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    engine::RangedField(v, "startHp", startHp, 1, std::numeric_limits<int>::max(),
                        "a whole number of hit points of 1 or more");
    v.Field("onDamageTaken", onDamageTaken);
    v.Field("onKilled", onKilled);
    v.Field("maxHp", maxHp);
    v.Field("hp", hp);
}

void Health::OnCreate() {
    // Preset values are kept: maxHp 20 with hp 5 starts wounded, while 0 and 0 with startHp 10
    // starts at 10 of 10.
    if (maxHp == 0 && hp == 0) maxHp = hp = static_cast<float>(startHp);
}

void Health::OnDestroy() {
    onDamageTaken.RemoveAllListeners();
    onKilled.RemoveAllListeners();
}

void Health::TakeDamage(float damage, engine::Vector3 point, engine::Vector3 inDirection,
                        std::span<const std::shared_ptr<const DamageEffect>> damageEffects,
                        engine::Ref<Soldier> attacker) {
    // Written as a negation so that hit points that are not a number count as dead too.
    if (!(hp > 0)) return;
    if (!std::isfinite(damage)) {
        engine::Log::Warning("Health on '" + Owner().Name() + "' refused a damage of " +
                             std::to_string(damage) + ": not a finite number");
        return;
    }
    hp -= damage;
    onDamageTaken.Invoke(
        DamageInfo(damage, point, inDirection, hp, maxHp, damageEffects, attacker));
    // A listener may have changed the hit points.
    if (hp <= 0) {
        // Zeroed only after the listeners ran: a hit of 5 on 3 points shows them -2, and the
        // stored value then becomes 0.
        hp = 0;
        onKilled.Invoke();
    }
}

void Health::Kill() {
    hp = 0;
    onKilled.Invoke();
}

float Health::NormalizedHealth() const {
    // Keeps the division below away from a zero maximum.
    if (!(maxHp > 0)) return 0;
    return engine::Mathf::Clamp01(hp / maxHp);
}

}  // namespace Kelvo::Rankbrawl
