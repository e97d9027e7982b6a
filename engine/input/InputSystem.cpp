/*
 * Turns a queue of raw input events into per-frame state. Inject only appends; PollInput clears
 * the one-frame flags, then applies the queued events in order through Apply, which updates the
 * key sets or hands over to ApplyMouse or ApplyTouch. Mouse and touch state are kept apart but
 * meet in the pointer position, and UpdateButtons merges both into the buttons the game reads.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem() {
    queued_.reserve(64);
    applying_.reserve(64);
    touches_.reserve(10);
}

bool InputSystem::Test(const KeyBits& bits, KeyCode key) {
    // A negative value wraps to a huge index, so the one upper bound check rejects it as well as
    // Count.
    const auto index = static_cast<std::size_t>(key);
    return key != KeyCode::None && index < bits.size() && bits.test(index);
}

void InputSystem::Inject(const InputEvent& event) {
    queued_.push_back(event);
}

void InputSystem::PollInput() {
    keysDown_.reset();
    keysUp_.reset();
    mouseDown_ = mouseUp_ = 0;
    buttonsDown_ = buttonsUp_ = 0;
    // Ended touches stay listed for one frame so that readers see them. They must go before the
    // reset below, which would turn them back into Stationary ones.
    std::erase_if(touches_, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
    for (Touch& touch : touches_)
        touch.phase = TouchPhase::Stationary;

    // Events injected while these are applied (a listener reacting) wait for the next frame.
    applying_.swap(queued_);
    for (const InputEvent& event : applying_)
        Apply(event);
    // Must be empty before the next swap, or these events would return to the queue and be applied
    // again. Clearing keeps the capacity.
    applying_.clear();
}

Touch* InputSystem::FindTouch(long long id) {
    for (Touch& touch : touches_) {
        if (touch.id == id) return &touch;
    }
    return nullptr;
}

void InputSystem::Apply(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::KeyDown:
        case Type::KeyUp: {
            const auto index = static_cast<std::size_t>(event.key);
            if (event.key == KeyCode::None || index >= keysHeld_.size()) return;
            if (event.type == Type::KeyDown) {
                // Key repeat sends more downs while held; only the first is a press.
                if (!keysHeld_.test(index)) keysDown_.set(index);
                keysHeld_.set(index);
            } else if (keysHeld_.test(index)) {
                keysHeld_.reset(index);
                keysUp_.set(index);
            }
            return;
        }
        case Type::PointerMove:
        case Type::PointerDown:
        case Type::PointerUp:
            ApplyMouse(event);
            break;
        case Type::TouchDown:
        case Type::TouchMove:
        case Type::TouchUp:
            ApplyTouch(event);
            break;
    }
    // After each event, so that a press and a release within one frame are both seen.
    UpdateButtons();
}

void InputSystem::ApplyMouse(const InputEvent& event) {
    mousePosition_ = event.position;
    if (!followingTouch_) pointerPosition_ = event.position;
    if (event.type == InputEvent::Type::PointerMove) return;
    if (event.button < 0 || event.button >= kMouseButtons) return;
    const unsigned bit = 1u << event.button;
    if (event.type == InputEvent::Type::PointerDown) {
        if (!(mouseHeld_ & bit)) mouseDown_ |= bit;
        mouseHeld_ |= bit;
    } else if (mouseHeld_ & bit) {
        mouseHeld_ &= ~bit;
        mouseUp_ |= bit;
    }
}

void InputSystem::ApplyTouch(const InputEvent& event) {
    using Type = InputEvent::Type;
    Touch* touch = FindTouch(event.touchId);
    switch (event.type) {
        case Type::TouchDown:
            // A second down for a touch still on the screen only moves it, without a new Began.
            if (touch && touch->phase != TouchPhase::Ended) {
                touch->position = event.position;
            } else {
                // The id came back in the same frame its last touch ended; the old entry goes so
                // that an id is listed once. The touch pointer is invalid from here on.
                if (touch) std::erase_if(touches_, [&](const Touch& t) { return &t == touch; });
                touches_.push_back({event.touchId, event.position, TouchPhase::Began});
                if (!followingTouch_) {
                    followingTouch_ = true;
                    followedTouch_ = event.touchId;
                }
            }
            break;
        case Type::TouchMove:
            if (!touch || touch->phase == TouchPhase::Ended) return;
            touch->position = event.position;
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            break;
        case Type::TouchUp:
            if (!touch) return;
            touch->position = event.position;
            touch->phase = TouchPhase::Ended;
            break;
        default:
            return;
    }
    if (!followingTouch_ || followedTouch_ != event.touchId) return;
    pointerPosition_ = event.position;
    if (event.type == Type::TouchUp) followingTouch_ = false;
}

// Compares the merged state with the previous one, so button 0 changes only when its first holder
// arrives or its last one leaves. If the mouse already holds it, bit 0 is set before and after a
// touch lands, and no down is recorded.
void InputSystem::UpdateButtons() {
    const unsigned held = mouseHeld_ | (followingTouch_ ? 1u : 0u);
    buttonsDown_ |= held & ~buttonsHeld_;
    buttonsUp_ |= buttonsHeld_ & ~held;
    buttonsHeld_ = held;
}

}  // namespace engine
