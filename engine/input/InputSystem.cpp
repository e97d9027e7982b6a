#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine {

InputSystem::InputSystem() {
    queued_.reserve(64);
    applying_.reserve(64);
    touches_.reserve(10);
}

bool InputSystem::Test(const KeyBits& bits, KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    return key != KeyCode::None && index < bits.size() && bits.test(index);
}

void InputSystem::Inject(const InputEvent& event) {
    queued_.push_back(event);
}

void InputSystem::PollInput() {
    keysDown_.reset();
    keysUp_.reset();
    buttonsDown_ = 0;
    buttonsUp_ = 0;
    std::erase_if(touches_, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
    for (Touch& touch : touches_)
        touch.phase = TouchPhase::Stationary;

    // Events injected while these are applied (a listener reacting) wait for the next frame.
    applying_.swap(queued_);
    for (const InputEvent& event : applying_)
        Apply(event);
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
            pointerPosition_ = event.position;
            return;
        case Type::PointerDown:
        case Type::PointerUp: {
            pointerPosition_ = event.position;
            if (event.button < 0 || event.button >= kMouseButtons) return;
            const unsigned bit = 1u << event.button;
            if (event.type == Type::PointerDown) {
                if (!(buttonsHeld_ & bit)) buttonsDown_ |= bit;
                buttonsHeld_ |= bit;
            } else if (buttonsHeld_ & bit) {
                buttonsHeld_ &= ~bit;
                buttonsUp_ |= bit;
            }
            return;
        }
        case Type::TouchDown: {
            Touch* touch = FindTouch(event.touchId);
            if (touch && touch->phase != TouchPhase::Ended) {
                touch->position = event.position;
                return;
            }
            if (touch) std::erase_if(touches_, [&](const Touch& t) { return &t == touch; });
            touches_.push_back({event.touchId, event.position, TouchPhase::Began});
            return;
        }
        case Type::TouchMove: {
            Touch* touch = FindTouch(event.touchId);
            if (!touch || touch->phase == TouchPhase::Ended) return;
            touch->position = event.position;
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            return;
        }
        case Type::TouchUp: {
            Touch* touch = FindTouch(event.touchId);
            if (!touch) return;
            touch->position = event.position;
            touch->phase = TouchPhase::Ended;
            return;
        }
    }
}

}  // namespace engine
