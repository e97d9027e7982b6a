/*
 * Thin static front: each query or injection goes to one InputSystem member and its answer comes
 * back unchanged, so no input state lives here.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace engine {

// Nothing is cached, so each call reaches the engine that is current at that moment.
InputSystem& Input::System() {
    return Engine::Current().Service<InputSystem>();
}

void Input::Inject(const InputEvent& event) {
    System().Inject(event);
}

bool Input::GetKey(KeyCode key) {
    return System().Key(key);
}

bool Input::GetKeyDown(KeyCode key) {
    return System().KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    return System().KeyUp(key);
}

bool Input::AnyKeyDown() {
    return System().AnyKeyDown();
}

Vector2 Input::PointerPosition() {
    return System().PointerPosition();
}

bool Input::GetMouseButton(int button) {
    return System().Button(button);
}

bool Input::GetMouseButtonDown(int button) {
    return System().ButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    return System().ButtonUp(button);
}

// Refers to the system's live list, which the next PollInput edits in place.
const std::vector<Touch>& Input::Touches() {
    return System().Touches();
}

}  // namespace engine
