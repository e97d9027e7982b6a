#pragma once

#include <span>

#include "engine/events/Event.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "game/battle/DamageInfo.h"

namespace Kelvo::Rankbrawl {

/// A soldier's hit points. Attackers call TakeDamage; listeners of onDamageTaken see each
/// accepted hit, and onKilled is raised once the hit points reach zero.
class Health : public engine::Component {
public:
    /// Given at creation when neither maxHp nor hp is preset; data must give 1 or more.
    int startHp = 10;
    engine::Event<DamageInfo> onDamageTaken;
    engine::Event<> onKilled;
    float maxHp = 0;
    float hp = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    /// A dead object takes no damage. Damage that is not a finite number is refused with a log
    /// line. Negative damage heals, also past maxHp. `attacker` is whom the hit is credited to.
    void TakeDamage(float damage, engine::Vector3 point, engine::Vector3 inDirection,
                    std::span<const std::shared_ptr<const DamageEffect>> damageEffects = {},
                    engine::Ref<Soldier> attacker = {});
    /// Ends the hit points at once: onKilled, no onDamageTaken, even when already dead.
    void Kill();
    void SetValues(float totalHp) { maxHp = hp = totalHp; }
    void SetValues(float totalHp, float currentHp) {
        maxHp = totalHp;
        hp = currentHp;
    }

    float Hp() const { return hp; }
    float MaxHp() const { return maxHp; }
    int StartHp() const { return startHp; }
    bool IsAlive() const { return hp > 0; }
    /// hp / maxHp within [0, 1]; 0 when maxHp is not positive.
    float NormalizedHealth() const;
};

}  // namespace Kelvo::Rankbrawl
