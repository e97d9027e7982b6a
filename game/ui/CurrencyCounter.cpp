/*
 * Animates a coin total from reward to final number. RewardCoins fixes the end total and spawns a
 * burst, OnParticleCollision raises the shown number as coins land, and Tick removes finished
 * bursts. When the last is gone, EndCount shows the exact total and raises OnCountDone. The burst
 * list and `isCounting` tie these steps together.
 */
#include "game/ui/CurrencyCounter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RB_REGISTER_COMPONENT(CurrencyCounter, "CurrencyCounter");
RB_REGISTER_METHOD(&CurrencyCounter::SetValue, "CurrencyCounter.SetValue");

namespace {

// Totals are computed in long long and clamped here: 2147483000 plus 1000 gives 2147483647 instead
// of overflowing.
int Saturated(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Turns a world size into a local one: 200 at scale 0.5 gives 400. A scale near zero returns the
// size unchanged to avoid dividing by it, and a negative scale still gives a positive size.
float SafeDivide(float size, float scale) {
    return std::abs(scale) > 1e-6f ? size / std::abs(scale) : size;
}

}  // namespace

void CurrencyCounter::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("text", text);
    v.Field("currencyExplosionFab", currencyExplosionFab);
}

void CurrencyCounter::OnCreate() {
    OnCountStart = engine::Event<>();
    OnCountDone = engine::Event<>();
}

void CurrencyCounter::OnEnable() {
    FollowRect();
}

void CurrencyCounter::OnDisable() {
    for (const engine::Ref<CurrencyExplosion>& burst : explosions) {
        if (CurrencyExplosion* alive = burst.Get()) engine::Destroy(alive->Owner());
    }
    // Emptied before EndCount, so OnCountDone listeners already see no bursts.
    explosions.clear();
    if (isCounting) EndCount();
}

void CurrencyCounter::Tick() {
    // Also keeps EndCount below from running every frame on an idle counter.
    if (explosions.empty()) return;
    // Going from back to front, an erase shifts only entries already visited.
    for (std::size_t i = explosions.size(); i-- > 0;) {
        CurrencyExplosion* burst = explosions[i].Get();
        // A burst destroyed from outside counts as done.
        if (burst && !burst->Owner().IsDestroying() && !burst->Done()) continue;
        if (burst) engine::Destroy(burst->Owner());
        explosions.erase(explosions.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (explosions.empty()) EndCount();
}

void CurrencyCounter::OnParticleCollision(engine::ParticleSystem& emitter) {
    const CurrencyExplosion* burst = emitter.Owner().Get<CurrencyExplosion>();
    if (!burst) return;
    // One callback can cover several coins: 3 hits of value 5 add 15.
    const long long hits = burst->GetCollisionEvents(Owner());
    SetValue(Saturated(cachedCoins + hits * burst->Value()));
}

void CurrencyCounter::SetValue(int value) {
    // Stored even when there is no text, so counting works without a display.
    cachedCoins = value;
    engine::ui::Text* shown = text.Get();
    if (!shown) return;
    // The longest int, -2147483648, takes 11 characters. to_chars writes no terminator, so the end
    // comes from `written.ptr`.
    std::array<char, 16> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    shown->text.assign(digits.data(), written.ptr);
}

void CurrencyCounter::RewardCoins(engine::Vector3 position, int coinCount) {
    // While counting, the coins still in the air are part of the total already.
    const long long from = isCounting ? cahcedTotalAfterReward : cachedCoins;
    const CurrencyExplosion* prototype = currencyExplosionFab.Get();
    const long long worth = prototype ? prototype->Value() : 1;
    // With 150 pending, 20 coins worth 2 each move the end to 190, whatever number is shown
    // meanwhile.
    RewardCoins(position, coinCount, Saturated(from + coinCount * worth));
}

void CurrencyCounter::RewardCoins(engine::Vector3 position, int coinCount, int endTotalAmount) {
    const bool wasCounting = isCounting;
    isCounting = true;
    cahcedTotalAfterReward = endTotalAmount;
    const CurrencyExplosion* prototype = currencyExplosionFab.Get();
    if (!prototype) {
        engine::Log::Error("CurrencyCounter on '" + Owner().Name() +
                           "' has no currencyExplosionFab: the coins are counted without a burst");
    } else if (IsActiveAndEnabled()) {
        // Done before the spawn, so the collider matches the current layout when the coins set
        // off.
        FollowRect();
        CurrencyExplosion& burst =
            engine::Spawn(*prototype, position, engine::Quaternion::Identity(), Owner().Parent());
        burst.Init(coinCount);
        explosions.push_back(&burst);
    }
    // Start is raised before a count without bursts ends, so listeners get start, then done.
    // `isCounting` is tested again because a start listener may already have ended the count.
    if (!wasCounting) OnCountStart.Invoke();
    if (explosions.empty() && isCounting) EndCount();
}

void CurrencyCounter::FollowRect() {
    const auto* rect = Get<engine::ui::RectTransform>();
    const engine::ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return;
    std::array<engine::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    const engine::Camera* camera = canvas->renderCamera.Get();
    const engine::Quaternion facing =
        camera ? camera->GetTransform().Rotation() : engine::Quaternion::Identity();
    engine::Transform& transform = GetTransform();
    // Corners 0 and 2 are opposite, so their average is the middle of the rect.
    transform.SetPositionAndRotation((corners[0] + corners[2]) * 0.5f, facing);
    auto* box = Get<engine::BoxCollider>();
    if (!box) return;
    const float width = (corners[3] - corners[0]).Magnitude();
    const float height = (corners[1] - corners[0]).Magnitude();
    const engine::Vector3 scale = transform.LossyScale();
    box->center = engine::Vector3::Zero();
    box->size = {SafeDivide(width, scale.x), SafeDivide(height, scale.y),
                 SafeDivide(std::max(width, height), scale.z)};
}

void CurrencyCounter::EndCount() {
    SetValue(cahcedTotalAfterReward);
    // Cleared before the event, so a reward made by a listener begins a new count with its own
    // OnCountStart.
    isCounting = false;
    OnCountDone.Invoke();
}
