#pragma once

#include "engine/animation/Animator.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/core/ValueAssets.h"
#include "framework/ui/BasePanel.h"

/// The hand drawn on the UI that trails the player's finger with a soft lag and plays a pressed
/// pose while the finger is down. It publishes its smoothed screen position in handPosition,
/// which the touch inputs and the drag use instead of the raw finger, so that what the player
/// picks is what is under the hand.
class HandOverlay : public Kelvo::Base::BasePanel {
public:
    /// Seconds.
    float handSmoothTime = 0.08f;
    /// Pixels per second.
    float handMaxVelocity = 6000;
    /// The drawn hand; its bool "Pressed" follows the finger.
    engine::Ref<engine::Animator> hand;
    engine::Ref<Kelvo::Base::Vector3Value> handPosition;
    engine::Ref<engine::Camera> uiCam;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::ui::Canvas> uiCanvas;
    engine::Vector3 wantedHandPosition;
    engine::Vector3 currentHandPosition;
    engine::Vector3 handPosVelocity;

    static const int AB_Pressed;

    void Fields(engine::FieldVisitor& v) override;
    void Begin() override;
    void Tick() override;

    /// From camera (the main camera when none is given) through the smoothed screen position.
    engine::Ray HandPointToRay(const engine::Camera* camera = nullptr) const;
    engine::Vector2 HandScreenPoint() const {
        return {currentHandPosition.x, currentHandPosition.y};
    }
};
