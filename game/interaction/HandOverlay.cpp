/*
 * Reads the pointer every tick, eases a second point towards it, and takes the drawn hand, the
 * published value and the rays from that eased point. Beginning sets both points to the pointer
 * with zero velocity, so the hand does not sweep in from the screen's corner.
 */
#include "game/interaction/HandOverlay.h"

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UiManager.h"

RB_REGISTER_COMPONENT(HandOverlay, "HandOverlay");

// Hashed once, so the tick does not have to look the parameter up by its text.
const int HandOverlay::AB_Pressed = engine::Animator::StringToHash("Pressed");

namespace {

engine::Vector3 PointerOnScreen() {
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    return {pointer.x, pointer.y, 0};
}

}  // namespace

void HandOverlay::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("handSmoothTime", handSmoothTime);
    v.Field("handMaxVelocity", handMaxVelocity);
    v.Field("hand", hand);
    v.Field("handPosition", handPosition);
}

void HandOverlay::Begin() {
    if (Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance()) {
        uiCam = ui->Camera();
        uiCanvas = ui->Canvas();
    }
    // The canvas above this object stands in when the UI manager is absent or has none.
    if (!uiCanvas) uiCanvas = GetInParent<engine::ui::Canvas>(true);
    mainCam = engine::Camera::Main();
    wantedHandPosition = currentHandPosition = PointerOnScreen();
    handPosVelocity = engine::Vector3::Zero();
}

void HandOverlay::Tick() {
    wantedHandPosition = PointerOnScreen();
    // The velocity is carried from tick to tick and updated by this call; resetting it in between
    // would make the motion jerky.
    currentHandPosition =
        engine::Vector3::SmoothDamp(currentHandPosition, wantedHandPosition, handPosVelocity,
                                    handSmoothTime, handMaxVelocity, engine::Time::DeltaTime());
    if (engine::Animator* drawn = hand.Get()) {
        // The hand lies on the canvas under the smoothed point.
        if (auto* rect = drawn->Get<engine::ui::RectTransform>())
            rect->PlaceAtScreenPoint(HandScreenPoint());
        // The pose follows the button directly, without the lag that the position has.
        drawn->SetBool(AB_Pressed, engine::Input::GetMouseButton(0));
    }
    // Published even when no hand is drawn, and after smoothing, so readers get this tick's point.
    if (Kelvo::Base::Vector3Value* published = handPosition.Get())
        published->SetValue(currentHandPosition);
}

engine::Ray HandOverlay::HandPointToRay(const engine::Camera* camera) const {
    // The order is the given camera, the one found at the beginning, then the current main camera.
    // With none at all the caller gets a default ray.
    const engine::Camera* from = camera ? camera : mainCam ? mainCam.Get() : engine::Camera::Main();
    if (!from) return {};
    return from->ScreenPointToRay(currentHandPosition);
}
