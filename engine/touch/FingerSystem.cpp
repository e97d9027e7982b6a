/*
 * Rebuilds the state of all fingers once per input poll, from the mouse and the reported touches.
 * An update first frees the slots of fingers that lifted last time and clears the one-frame flags,
 * then applies the mouse to slot 0 and touches to the others, then lists the slots in use, and
 * last raises the events. A lifted finger keeps its slot until the next update, which is how it
 * stays listed for the frame of its lift. Slots are reused but not removed, so Finger pointers
 * stay valid for the life of the system.
 */
#include "engine/touch/FingerSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

// Made before this system, the input system runs its input stage first.
FingerSystem::FingerSystem() : input_(Engine::Current().Service<InputSystem>()) {
    // One slot for the mouse and ten for touches; more are added when these run out.
    slots_.resize(11);
    for (Slot& slot : slots_)
        slot.finger = std::make_unique<Finger>();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].finger->index = static_cast<int>(i);
    }
    listed_.reserve(slots_.size());
    // Made in the middle of a frame, it reads that frame's input at once.
    Update(0);
}

Finger* FingerSystem::Find(int index) const {
    for (Finger* finger : listed_) {
        if (finger->index == index) return finger;
    }
    return nullptr;
}

// Starts at 1 because slot 0 belongs to the mouse. Growing slots_ moves the Slot objects and
// invalidates references to them, but not the fingers, which are allocated separately.
FingerSystem::Slot& FingerSystem::FreeTouchSlot() {
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        if (!slots_[i].inUse) return slots_[i];
    }
    Slot& slot = slots_.emplace_back();
    slot.finger = std::make_unique<Finger>();
    slot.finger->index = static_cast<int>(slots_.size() - 1);
    return slot;
}

void FingerSystem::Press(Slot& slot, Vector2 position) {
    Finger& finger = *slot.finger;
    slot.inUse = true;
    // All three positions start equal, so ScreenDelta is zero in the frame of the press.
    finger.screenPosition = finger.startScreenPosition = finger.lastScreenPosition = position;
    finger.down = true;
    finger.up = false;
    finger.touching = true;
    finger.age = 0;
    finger.press = ++presses_;
    // With no test set, the finger counts as not over the UI. The answer is kept for the whole
    // press, even if the finger later moves onto the UI.
    finger.startedOverUi = overUi_ ? overUi_(position) : false;
}

void FingerSystem::Follow(Slot& slot, Vector2 position, float deltaTime) {
    Finger& finger = *slot.finger;
    finger.lastScreenPosition = finger.screenPosition;
    finger.screenPosition = position;
    finger.age += deltaTime;
}

void FingerSystem::UpdateMouse(const InputSystem& input, float deltaTime) {
    Slot& slot = slots_[0];
    // The mouse alone: the pointer also follows touches, which are fingers of their own.
    const Vector2 position = input.MousePosition();
    if (!slot.inUse) {
        // Only a fresh press starts the finger; a button merely found held does not.
        if (!input.MouseButtonDown(0)) return;
        Press(slot, position);
    } else {
        Follow(slot, position, deltaTime);
    }
    // Runs in the frame of the press too, so a click pressed and released within one frame has
    // both down and up set.
    if (!input.MouseButton(0)) {
        slot.finger->up = true;
        slot.finger->touching = false;
    }
}

void FingerSystem::UpdateTouches(const InputSystem& input, float deltaTime) {
    // The marks are cleared here, set for each reported touch and read at the end to find fingers
    // that got no report.
    for (std::size_t i = 1; i < slots_.size(); ++i)
        slots_[i].seen = false;
    for (const Touch& touch : input.Touches()) {
        Slot* slot = nullptr;
        for (std::size_t i = 1; i < slots_.size(); ++i) {
            if (slots_[i].inUse && slots_[i].touchId == touch.id) slot = &slots_[i];
        }
        if (slot) {
            Follow(*slot, touch.position, deltaTime);
        } else {
            slot = &FreeTouchSlot();
            slot->touchId = touch.id;
            Press(*slot, touch.position);
        }
        slot->seen = true;
        // A touch first reported as already ended still gets its press above, so it shows both
        // down and up.
        if (touch.phase == TouchPhase::Ended) {
            slot->finger->up = true;
            slot->finger->touching = false;
        }
    }
    // A touch the platform stopped reporting without an end lifts all the same.
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.inUse && !slot.seen && slot.finger->touching) {
            slot.finger->up = true;
            slot.finger->touching = false;
        }
    }
}

void FingerSystem::PollInput() {
    Update(Time::UnscaledDeltaTime());
}

void FingerSystem::Update(float deltaTime) {
    for (Slot& slot : slots_) {
        Finger& finger = *slot.finger;
        // This must come before the mouse and touches are read, so that a freed index is available
        // to a new touch in the same update.
        if (slot.inUse && finger.up) slot.inUse = false;
        finger.down = false;
        finger.up = false;
        if (!slot.inUse) finger.touching = false;
    }
    UpdateMouse(input_, deltaTime);
    UpdateTouches(input_, deltaTime);

    listed_.clear();
    for (Slot& slot : slots_) {
        if (slot.inUse) listed_.push_back(slot.finger.get());
    }
    // Raised once every finger of the frame is updated, so that a listener sees them all.
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (listed_[i]->down) onFingerDown_.Invoke(*listed_[i]);
    }
    // Lifts follow all the presses, so a tap within one frame is heard as down, then up.
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (listed_[i]->up) onFingerUp_.Invoke(*listed_[i]);
    }
}

}  // namespace engine
