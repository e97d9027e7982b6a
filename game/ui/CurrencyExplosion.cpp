/*
 * Sizes a particle burst so that it releases a chosen number of coins, then reports its collisions
 * and its end. Init puts the rate and the cap on the particle system, so it has to run before a
 * burst of a chosen size plays. The queries only read that system, and before Init they look it up
 * on the object.
 */
#include "game/ui/CurrencyExplosion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(CurrencyExplosion, "CurrencyExplosion");
RB_REGISTER_METHOD(&CurrencyExplosion::Init, "CurrencyExplosion.Init");

void CurrencyExplosion::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("value", value);
}

void CurrencyExplosion::Init(int count) {
    // The cap is read only when the system is taken, because Init overwrites maxParticles below.
    // With a template cap of 30, Init(5) leaves 5 there, and a later Init(20) must still be
    // clamped against 30.
    if (!particleSystem) {
        particleSystem = Get<engine::ParticleSystem>();
        if (particleSystem) mostCoins = std::max(particleSystem->maxParticles, 0);
    }
    engine::ParticleSystem* system = particleSystem.Get();
    if (!system) {
        engine::Log::Error("CurrencyExplosion on '" + Owner().Name() +
                           "' has no ParticleSystem on its object: no coins fly");
        return;
    }
    count = std::clamp(count, 0, mostCoins);
    const float duration = system->duration;
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(duration > 0) || !std::isfinite(duration)) {
        engine::Log::Error("CurrencyExplosion on '" + Owner().Name() +
                           "': the particle system's duration is " + std::to_string(duration) +
                           " s, it must be more than 0 and finite: no coins fly");
        system->emission.rateOverTime = 0;
        system->maxParticles = count;
        system->Stop(false, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
        return;
    }
    // Two coins more than asked for over the duration, so the last one is not cut off.
    system->emission.rateOverTime =
        static_cast<float>((static_cast<double>(count) + 2.0) / static_cast<double>(duration));
    // The cap holds back the two extra coins: 10 coins over 2 s give a rate of 6 per second, 12 in
    // all, but no more than 10 live at once.
    system->maxParticles = count;
}

int CurrencyExplosion::GetCollisionEvents(const engine::SceneObject& object) const {
    const engine::ParticleSystem* system = System();
    return system ? system->CollisionEventCount(object) : 0;
}

bool CurrencyExplosion::Done() const {
    const engine::ParticleSystem* system = System();
    return !system || (!system->IsPlaying() && system->ParticleCount() == 0);
}

engine::ParticleSystem* CurrencyExplosion::System() const {
    if (engine::ParticleSystem* taken = particleSystem.Get()) return taken;
    return Get<engine::ParticleSystem>();
}
