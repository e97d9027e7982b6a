#pragma once

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"

/// One burst of coin particles on its way to the currency counter; its object carries the
/// particle system, whose particles are the coins, each worth `value`.
class CurrencyExplosion : public engine::Component {
public:
    void Fields(engine::FieldVisitor& v) override;

    /// Takes the object's particle system and sets it to emit `count` coins within its
    /// duration, a little faster than needed, with no more than `count` alive. The count is
    /// clamped between 0 and the system's maxParticles as the template gives it, the most coins
    /// a burst may show (the end total does not depend on them). A duration of 0 or less (or
    /// not finite) is refused with a logged error: the burst is stopped and emits nothing.
    void Init(int count);
    /// Collision events between this burst's coins and `object` in the current report.
    int GetCollisionEvents(const engine::SceneObject& object) const;
    /// The particle system no longer plays and has no living coin (also when there is none).
    bool Done() const;
    /// Coins per particle.
    int Value() const { return value; }

private:
    /// The one taken by Init, else the object's own.
    engine::ParticleSystem* System() const;

    int value = 1;
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// The system's maxParticles when Init first took it.
    int mostCoins = 0;
};
