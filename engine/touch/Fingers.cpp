/*
 * Static access to the finger system of whichever engine is current. The system is looked up on
 * each call and not cached, so calls follow a change of engine.
 */
#include "engine/touch/Fingers.h"

#include "engine/core/Engine.h"
#include "engine/touch/FingerSystem.h"

namespace engine {

FingerSystem& Fingers::System() {
    return Engine::Current().Service<FingerSystem>();
}

const std::vector<Finger*>& Fingers::All() {
    return System().All();
}

Finger* Fingers::Find(int index) {
    return System().Find(index);
}

Event<Finger&>& Fingers::OnFingerDown() {
    return System().OnFingerDown();
}

Event<Finger&>& Fingers::OnFingerUp() {
    return System().OnFingerUp();
}

FingerSubscription Fingers::SubscribeDown(FingerSubscription::Handler handler) {
    // The caller must keep the result: its destructor takes the handler off, so a discarded
    // subscription ends at once.
    return FingerSubscription(OnFingerDown(), std::move(handler));
}

FingerSubscription Fingers::SubscribeUp(FingerSubscription::Handler handler) {
    return FingerSubscription(OnFingerUp(), std::move(handler));
}

void Fingers::SetOverUiTest(std::function<bool(Vector2)> test) {
    System().SetOverUiTest(std::move(test));
}

}  // namespace engine
