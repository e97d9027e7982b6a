#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

/// One thing the player did, as the platform reports it. Positions are screen pixels with the
/// origin at the bottom-left corner, y up. Tests make them with the factories below; the
/// window's event pump will make the same.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerMove,
        PointerDown,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp
    };

    Type type = Type::PointerMove;
    KeyCode key = KeyCode::None;
    /// Mouse button 0 (left), 1 (right) or 2 (middle).
    int button = 0;
    /// The platform's id of a touch, unique among the touches down at once.
    long long touchId = 0;
    Vector2 position;

    static InputEvent KeyDown(KeyCode key) { return {Type::KeyDown, key, 0, 0, {}}; }
    static InputEvent KeyUp(KeyCode key) { return {Type::KeyUp, key, 0, 0, {}}; }
    static InputEvent PointerMove(Vector2 position) {
        return {Type::PointerMove, KeyCode::None, 0, 0, position};
    }
    static InputEvent PointerDown(int button, Vector2 position) {
        return {Type::PointerDown, KeyCode::None, button, 0, position};
    }
    static InputEvent PointerUp(int button, Vector2 position) {
        return {Type::PointerUp, KeyCode::None, button, 0, position};
    }
    static InputEvent TouchDown(long long id, Vector2 position) {
        return {Type::TouchDown, KeyCode::None, 0, id, position};
    }
    static InputEvent TouchMove(long long id, Vector2 position) {
        return {Type::TouchMove, KeyCode::None, 0, id, position};
    }
    static InputEvent TouchUp(long long id, Vector2 position) {
        return {Type::TouchUp, KeyCode::None, 0, id, position};
    }
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One touch on the screen this frame. An ended touch is reported for the frame it ended in.
struct Touch {
    long long id = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
