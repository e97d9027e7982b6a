#pragma once

#include <functional>
#include <vector>

#include "engine/events/Event.h"
#include "engine/touch/Finger.h"

namespace engine {

class FingerSystem;

/// The fingers of the current engine (see FingerSystem).
class Fingers {
public:
    /// The fingers touching now and those that lifted this frame, by index.
    static const std::vector<Finger*>& All();
    /// The finger with this index while it is touching or lifted this frame; else nullptr.
    static Finger* Find(int index);
    static Event<Finger&>& OnFingerDown();
    static Event<Finger&>& OnFingerUp();
    /// The UI's answer to "is the UI under this point?", asked once as each finger goes down.
    static void SetOverUiTest(std::function<bool(Vector2 screenPoint)> test);

    static FingerSystem& System();
};

}  // namespace engine
