/*
 * Tracks one blink at a time, stopping the previous one when another is reported.
 */
#include "game/ui/BlinkFxController.h"

#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BlinkFxController, "BlinkFxController");
RB_REGISTER_METHOD(static_cast<void (BlinkFxController::*)(engine::SceneObject*)>(
                       &BlinkFxController::OnBlinkTriggered),
                   "BlinkFxController.OnBlinkTriggered");

void BlinkFxController::OnBlinkTriggered(BlinkFxBase* blinkFx) {
    // Report a blink before triggering it: if it was also the last one reported, reporting it
    // afterwards would stop it.
    if (BlinkFxBase* previous = activeFx.Get(); previous && previous->Active()) previous->Kill();
    activeFx = blinkFx;
}

void BlinkFxController::OnBlinkTriggered(engine::SceneObject* blinkFxObject) {
    OnBlinkTriggered(blinkFxObject ? blinkFxObject->Get<BlinkFxBase>() : nullptr);
}

}  // namespace Kelvo::Rankbrawl
