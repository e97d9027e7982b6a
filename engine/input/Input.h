#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSystem;

/// What the player is doing this frame, from the current engine's InputSystem. "Down" and
/// "Up" are true for the one frame in which the change happened.
class Input {
public:
    /// Queues an event for the next input stage.
    static void Inject(const InputEvent& event);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();

    /// Screen pixels, origin bottom-left, y up. It follows the first touch while that touch is
    /// down and stays where it lifted; with no touch down, the mouse (see InputSystem).
    static Vector2 PointerPosition();
    /// Mouse buttons 0 (left), 1 (right), 2 (middle); others are never held. Button 0 is the
    /// primary one: the first touch holds it too while it is down.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static const std::vector<Touch>& Touches();
    static int TouchCount() { return static_cast<int>(Touches().size()); }

    static InputSystem& System();
};

}  // namespace engine
