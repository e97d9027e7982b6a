#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

/// A finger on the screen, or the mouse while its left button is held. Finger 0 is always the
/// mouse; touches take the lowest free index from 1 up. A finger is kept, with up set, for the
/// frame it lifts in; after that its index may go to the next touch.
struct Finger {
    int index = -1;
    /// Screen pixels, origin bottom-left, y up; likewise the positions below.
    Vector2 screenPosition;
    /// Where the finger went down.
    Vector2 startScreenPosition;
    /// Where it was the frame before (where it went down, in that frame).
    Vector2 lastScreenPosition;
    /// Whether the UI was under the finger when it went down.
    bool startedOverUi = false;
    /// Went down this frame.
    bool down = false;
    /// Lifted this frame.
    bool up = false;
    /// Seconds since it went down, in unscaled time (a paused game still reads fingers).
    float age = 0;
    /// Grows with every press of any finger: tells this press from a later one of the same
    /// finger.
    std::uint64_t press = 0;
    /// Touching the screen now; false from the frame it lifted in.
    bool touching = false;

    bool IsActive() const { return touching; }
    bool IsMouse() const { return index == 0; }
    Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

}  // namespace engine
