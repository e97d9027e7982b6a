#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"

namespace Kelvo::Rankbrawl {

class Soldier;

/// Something extra a hit may carry. No attack of the game attaches one yet.
class DamageEffect {
public:
    virtual ~DamageEffect() = default;
};

class DamageEffectSlowDown : public DamageEffect {
public:
    explicit DamageEffectSlowDown(float slowDown) : SlowDown(slowDown) {}
    float SlowDown;
};

/// Marks a critical hit.
class DamageEffectCritical : public DamageEffect {};

using DamageEffectList = std::vector<std::shared_ptr<const DamageEffect>>;

/// One hit, as its victim's listeners see it.
struct DamageInfo {
    /// Hit points left after this hit; may be negative.
    float hp = 0;
    /// The victim's full hit points.
    float fullHp = 0;
    float damage = 0;
    engine::Vector3 worldPoint;
    /// Unit length or zero.
    engine::Vector3 inDirection;
    DamageEffectList effects;
    /// The soldier the hit is credited to: the striker, an arrow's shooter, or the enemy a
    /// lance broke on. Empty when the hit came from no soldier, or that soldier is gone.
    engine::Ref<Soldier> attacker;

    DamageInfo() = default;
    DamageInfo(float damage, engine::Vector3 worldPoint, engine::Vector3 inDirection, float hp,
               float fullHp, std::span<const std::shared_ptr<const DamageEffect>> damageEffects,
               engine::Ref<Soldier> attacker = {})
        : hp(hp),
          fullHp(fullHp),
          damage(damage),
          worldPoint(worldPoint),
          inDirection(inDirection),
          effects(damageEffects.begin(), damageEffects.end()),
          attacker(attacker) {}

    /// The victim was at full health before this hit.
    bool IsFirstHit() const { return fullHp <= hp + damage; }
    bool IsKilled() const { return hp <= 0; }
    /// Not guarded: a zero fullHp gives an infinite or undefined quotient.
    float NormalizedHp() const { return hp / fullHp; }

    template <class T>
    bool TryGetEffect(const T*& effect) const {
        for (const auto& entry : effects) {
            if (const T* typed = dynamic_cast<const T*>(entry.get())) {
                effect = typed;
                return true;
            }
        }
        effect = nullptr;
        return false;
    }
    template <class T>
    bool HasEffect() const {
        const T* ignored = nullptr;
        return TryGetEffect<T>(ignored);
    }
};

}  // namespace Kelvo::Rankbrawl
