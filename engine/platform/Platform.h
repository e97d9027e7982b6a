#pragma once

#include <optional>

#include "engine/input/InputEvent.h"
#include "engine/math/Vector2.h"

union SDL_Event;

namespace engine {

class Window;

/// The bridge from the platform's events to the engine.
class Platform {
public:
    /// Drains the event queue: input goes to Input::Inject; focus lost or minimised pauses the
    /// application and regaining it resumes; a close asks it to quit; a resize sets Screen's
    /// size from the drawable.
    static void PumpEvents(Window& window);
    /// Blocks until an event comes (using no CPU meanwhile), then handles it and every other
    /// queued one as PumpEvents does.
    static void WaitEvents(Window& window);
    /// Handles one event as PumpEvents does.
    static void Handle(const SDL_Event& event, Window& window);

    /// The input event for one SDL event, in drawable pixels from the bottom-left corner;
    /// nothing for events that are not input. One press is one event: the mouse events SDL
    /// makes up from touches and the touches it makes up from the mouse are dropped (the
    /// InputSystem moves the pointer with touches itself), and so are a touchpad's touches.
    static std::optional<InputEvent> Translate(const SDL_Event& event, Vector2 windowSize,
                                               Vector2 drawableSize);
};

}  // namespace engine
