/*
 * Finger presses travel from the global down event through OnFingerDown to the SelectByFinger
 * found on this object at creation. The subscription held in downs_ spans OnEnable to OnDisable,
 * so a disabled input receives no presses. The swap and feed inputs add no code and run this same
 * path.
 */
#include "game/interaction/TouchInput.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/touch/Fingers.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::TouchInput, "TouchInput");
RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SwapInput, "SwapInput");
RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::FeedInput, "FeedInput");

void TouchInput::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("handPosition", handPosition);
}

void TouchInput::OnCreate() {
    selectByFinger = Get<engine::SelectByFinger>();
}

// Fingers reach the input in code: data cannot hand a Finger over.
void TouchInput::OnEnable() {
    downs_ =
        engine::Fingers::SubscribeDown([this](engine::Finger& finger) { OnFingerDown(finger); });
}

void TouchInput::OnDisable() {
    downs_.Reset();
}

void TouchInput::OnFingerDown(engine::Finger& finger) {
    engine::SelectByFinger* selector = selectByFinger.Get();
    if (!selector || finger.startedOverUi) return;
    const Kelvo::Base::Vector3Value* hand = handPosition.Get();
    if (hand && hand->HasBeenSet()) {
        // The hand's z is dropped: a hand at (120, 340, 5) selects at (120, 340).
        selector->Select(finger, {hand->Value().x, hand->Value().y});
    } else {
        selector->Select(finger);
    }
}

}  // namespace Kelvo::Rankbrawl
