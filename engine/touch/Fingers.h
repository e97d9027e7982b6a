#pragma once

#include <functional>
#include <vector>

#include "engine/events/Event.h"
#include "engine/touch/Finger.h"
#include "engine/touch/FingerSubscription.h"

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
    /// Calls the handler with each finger going down until the subscription ends. A finger
    /// that went down on the UI comes too, with startedOverUi set: a handler that leaves the
    /// UI's fingers to the UI returns on it.
    [[nodiscard]] static FingerSubscription SubscribeDown(FingerSubscription::Handler handler);
    /// Likewise with each finger lifting.
    [[nodiscard]] static FingerSubscription SubscribeUp(FingerSubscription::Handler handler);
    /// The UI's answer to "is the UI under this point?", asked once as each finger goes down.
    static void SetOverUiTest(std::function<bool(Vector2 screenPoint)> test);

    static FingerSystem& System();
};

}  // namespace engine
