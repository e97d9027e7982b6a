#pragma once

#include <vector>

#include "engine/events/Event.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/ui/CurrencyExplosion.h"

/// The coin display and its reward animation. Each reward sends a burst of coins from where it
/// happened; every coin that reaches the counter's collider adds its value to the number shown,
/// and once the last burst is done the number is set to the exact end total, so coins that
/// never arrive do not matter.
///
/// The counter's object carries the collider the coins hit (a solid one, on a layer the bursts
/// collide with) and whatever pulls them in. When it is enabled and at each reward, if it is
/// laid out on a canvas, it moves its own object to the middle of its rect on the canvas plane,
/// facing the way the canvas camera looks, and sizes its BoxCollider to the rect (as deep as it
/// is wide), so the coins fly to where the number is drawn.
///
/// A counter that is disabled or deactivated while counting destroys its bursts and ends the
/// count at once: it shows the pending total, stops counting and raises OnCountDone. An idle
/// counter does no work per frame.
class CurrencyCounter : public engine::Component, public engine::ParticleCollisionListener {
public:
    /// Shows the number.
    engine::Ref<engine::ui::Text> text;
    /// The burst copied for each reward, beside the counter.
    engine::Ref<CurrencyExplosion> currencyExplosionFab;
    /// Raised when a count begins (not again for a reward made while counting), once its first
    /// burst is on its way.
    engine::Event<> OnCountStart;
    /// Raised when a count ends, once the end total is shown.
    engine::Event<> OnCountDone;

    void Fields(engine::FieldVisitor& v) override;
    /// Makes both events afresh: listeners given before are dropped.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;
    /// A burst's coins hit the counter: each adds the burst's value to the number shown.
    void OnParticleCollision(engine::ParticleSystem& emitter) override;

    /// Shows `value` and counts on from it.
    void SetValue(int value);
    /// A reward of `coinCount` coins of the template's value (1 without a template), ending on
    /// the pending end total plus their worth while counting, else on the number shown plus it.
    void RewardCoins(engine::Vector3 position, int coinCount);
    /// A burst of `coinCount` coins from the world `position`, ending the count on
    /// `endTotalAmount` (which replaces the total of an earlier reward). Without a template, or
    /// while the counter is not active and enabled, no coins fly and a count with no burst left
    /// ends at once.
    void RewardCoins(engine::Vector3 position, int coinCount, int endTotalAmount);

    bool IsCounting() const { return isCounting; }
    /// The number shown.
    int CachedCoins() const { return cachedCoins; }
    /// The number the count ends on.
    int CachedTotalAfterReward() const { return cahcedTotalAfterReward; }
    /// The bursts still alive, oldest first.
    const std::vector<engine::Ref<CurrencyExplosion>>& Explosions() const { return explosions; }

private:
    void FollowRect();
    void EndCount();

    std::vector<engine::Ref<CurrencyExplosion>> explosions;
    int cachedCoins = 0;
    int cahcedTotalAfterReward = 0;
    bool isCounting = false;
};
