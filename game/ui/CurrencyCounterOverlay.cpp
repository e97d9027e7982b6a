/*
 * Forwards counts and rewards to a CurrencyCounter, first moving each reward from the game world
 * onto the canvas. The position goes through a camera to a screen point, then through the canvas
 * back to a world point where the burst can start. Without a counter, calls log an error and do
 * nothing else.
 */
#include "game/ui/CurrencyCounterOverlay.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"

RB_REGISTER_COMPONENT(CurrencyCounterOverlay, "CurrencyCounterOverlay");
RB_REGISTER_METHOD(&CurrencyCounterOverlay::SetCount, "CurrencyCounterOverlay.SetCount");

void CurrencyCounterOverlay::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("counter", counter);
}

CurrencyCounter* CurrencyCounterOverlay::Counter() const {
    CurrencyCounter* found = counter.Get();
    if (!found) {
        engine::Log::Error("CurrencyCounterOverlay on '" + Owner().Name() + "' has no counter");
    }
    return found;
}

void CurrencyCounterOverlay::SetCount(int value) {
    if (CurrencyCounter* shown = Counter()) shown->SetValue(value);
}

void CurrencyCounterOverlay::RewardCoins(engine::Vector3 worldPosition, int coinCount,
                                         int endTotalAmount, const engine::Camera* camera) {
    if (CurrencyCounter* target = Counter()) {
        target->RewardCoins(CanvasPosition(worldPosition, camera), coinCount, endTotalAmount);
    }
}

void CurrencyCounterOverlay::RewardCoins(engine::Vector3 worldPosition, int coinCount,
                                         const engine::Camera* camera) {
    // The end total is left to the counter, which adds the coins' worth to its pending or shown
    // number.
    if (CurrencyCounter* target = Counter()) {
        target->RewardCoins(CanvasPosition(worldPosition, camera), coinCount);
    }
}

engine::Vector3 CurrencyCounterOverlay::CanvasPosition(engine::Vector3 worldPosition,
                                                       const engine::Camera* camera) const {
    // A camera passed in takes precedence over the main one.
    const engine::Camera* seeing = camera ? camera : engine::Camera::Main();
    if (!seeing) {
        engine::Log::Warning("CurrencyCounterOverlay on '" + Owner().Name() +
                             "': no camera sees the reward; its coins start at its world position");
        return worldPosition;
    }
    const engine::Vector3 screen = seeing->WorldToScreenPoint(worldPosition);
    // The depth in `screen.z` is dropped, because the canvas supplies the plane the point lands
    // on.
    const engine::Vector2 point(screen.x, screen.y);
    if (const auto* canvas = Owner().GetInParent<engine::ui::Canvas>(true)) {
        return canvas->ScreenToWorld(point);
    }
    // Without a canvas the screen coordinates serve as world units: (640, 360) becomes (640, 360,
    // 0).
    return {point.x, point.y, 0};
}
