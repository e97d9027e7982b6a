#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "framework/ui/BasePanel.h"
#include "game/ui/CurrencyCounter.h"

/// The overlay screen with the coin counter. It rewards coins from a place in the scene: the
/// burst starts on the canvas plane exactly over the spot where the reward happened.
class CurrencyCounterOverlay : public Kelvo::Base::BasePanel {
public:
    engine::Ref<CurrencyCounter> counter;

    void Fields(engine::FieldVisitor& v) override;

    /// Shows `value` on the counter.
    void SetCount(int value);
    /// A reward from `worldPosition` as `camera` sees it (none: the main camera), ending on
    /// `endTotalAmount`.
    void RewardCoins(engine::Vector3 worldPosition, int coinCount, int endTotalAmount,
                     const engine::Camera* camera = nullptr);
    /// A reward from `worldPosition` as `camera` sees it (none: the main camera), ending on the
    /// counter's total plus the coins' worth.
    void RewardCoins(engine::Vector3 worldPosition, int coinCount,
                     const engine::Camera* camera = nullptr);

    /// The point of the canvas plane drawn over `worldPosition` as `camera` (none: the main
    /// camera) shows it: its screen point, carried along the canvas camera's ray through that
    /// point to the canvas's plane distance. The canvas is the one this overlay is laid out on
    /// (the UI manager's, for an overlay it made); on a canvas without a camera, the screen
    /// point at z = 0. Without any camera to see the world, the position is kept as it is (a
    /// warning is logged).
    engine::Vector3 CanvasPosition(engine::Vector3 worldPosition,
                                   const engine::Camera* camera = nullptr) const;

private:
    /// The counter; nullptr (logged) when there is none.
    CurrencyCounter* Counter() const;
};
