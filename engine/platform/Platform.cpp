/*
 * Turns SDL events into engine input and application state. Both PumpEvents and WaitEvents pass
 * each event to Handle, which deals with quit and window events itself and gives the rest to
 * Translate. Translate returns either one InputEvent, which Handle injects, or nothing for events
 * the engine ignores. Positions leave here in drawable pixels with the origin at the bottom-left
 * corner, whether they come from the mouse or a touch.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Letters, digits and function keys are mapped by their distance from the first of the range, so
// SDLK_c becomes KeyCode::A + 2. This relies on KeyCode listing A to Z, Alpha0 to Alpha9 and F1 to
// F12 without gaps and in order. Keys outside the ranges and the switch give None, which Translate
// drops.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, so this can't be a plain subtraction: right
// is 1 here and middle is 2. Other buttons give -1, which Translate must reject before using the
// number.
int ToButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// The touches of a screen. SDL also makes touches up from the mouse, which is the pointer
// already, and reports a touchpad's touches at their place on the pad, not on the screen.
bool IsScreenTouch(SDL_TouchID device) {
    if (device == SDL_MOUSE_TOUCHID) return false;
    // Asked about a device it does not know, SDL looks for devices again (and crashes before
    // its video starts): only the known ones are asked.
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
        if (SDL_GetTouchDevice(i) != device) continue;
        const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
        return type != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE &&
               type != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
    }
    // A device missing from SDL's list can't be asked for its type, so its touches count as screen
    // touches.
    return true;
}

// SDL's window coordinates start at the top-left corner and go down.
Vector2 FromWindow(int x, int y, Vector2 windowSize, Vector2 drawableSize) {
    // Window units and drawable pixels differ on high-density displays. With a window of 800x600
    // and a drawable of 1600x1200, the point (100, 50) scales by 2 and flips to (200, 1100). A
    // window size of 0 uses a scale of 1 to avoid dividing by zero.
    const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1;
    const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1;
    return {static_cast<float>(x) * sx, drawableSize.y - static_cast<float>(y) * sy};
}

}  // namespace

std::optional<InputEvent> Platform::Translate(const SDL_Event& event, Vector2 windowSize,
                                              Vector2 drawableSize) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL repeat its key-down; dropping the repeats leaves one KeyDown
            // for each press.
            if (event.key.repeat) return std::nullopt;
            const KeyCode key = ToKeyCode(event.key.keysym.sym);
            if (key == KeyCode::None) return std::nullopt;
            return event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key);
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events up from touches. The finger events below already report
            // those, so letting these through would count one touch twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::PointerMove(
                FromWindow(event.motion.x, event.motion.y, windowSize, drawableSize));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ToButton(event.button.button);
            if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) return std::nullopt;
            const Vector2 at = FromWindow(event.button.x, event.button.y, windowSize, drawableSize);
            return event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(button, at)
                                                     : InputEvent::PointerUp(button, at);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!IsScreenTouch(event.tfinger.touchId)) return std::nullopt;
            // Touches come normalised 0..1 from the top-left corner.
            const Vector2 at{event.tfinger.x * drawableSize.x,
                             (1 - event.tfinger.y) * drawableSize.y};
            // The position is scaled by the drawable size alone, as window units play no part:
            // (0.25, 0.25) on 1600x1200 becomes (400, 900). The finger's id goes along with each
            // event, so that down, move and up can be matched.
            const long long id = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) return InputEvent::TouchDown(id, at);
            if (event.type == SDL_FINGERMOTION) return InputEvent::TouchMove(id, at);
            return InputEvent::TouchUp(id, at);
        }
        default:
            return std::nullopt;
    }
}

void Platform::PumpEvents(Window& window) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, window);
}

void Platform::WaitEvents(Window& window) {
    SDL_Event event;
    // SDL_WaitEvent returns 0 on an error and then leaves no event to handle. The pump afterwards
    // takes whatever else is queued, so one wake-up handles the whole batch.
    if (SDL_WaitEvent(&event)) Handle(event, window);
    PumpEvents(window);
}

void Platform::Handle(const SDL_Event& event, Window& window) {
    if (event.type == SDL_QUIT) {
        Application::Quit();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                // Pausing is a single flag, not a count: after both a focus loss and a minimise,
                // the first focus gain or restore clears it. FrameLoop reads it before and after
                // polling.
                Application::SetPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                Application::SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The size comes from the drawable, in pixels, rather than from the event, which
                // carries window units. A drawable with a zero side is skipped, so Screen keeps
                // its last usable size.
                if (window.DrawableWidth() > 0 && window.DrawableHeight() > 0) {
                    Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());
                }
                break;
            default:
                break;
        }
        return;
    }
    // Sizes are read anew for each event, so input handled after a resize is scaled by the
    // window's current size.
    const Vector2 windowSize(static_cast<float>(window.Width()),
                             static_cast<float>(window.Height()));
    const Vector2 drawableSize(static_cast<float>(window.DrawableWidth()),
                               static_cast<float>(window.DrawableHeight()));
    if (auto input = Translate(event, windowSize, drawableSize)) Input::Inject(*input);
}

}  // namespace engine
