#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Lines drawn over the scene for debugging, in dev builds (the release build keeps none).
/// A line with no duration is drawn for one frame.
class DebugLines {
public:
    struct Line {
        Vector3 start;
        Vector3 end;
        Color color;
        /// Game seconds left to draw.
        float remaining;
        bool depthTest;
    };

    static void Add(Vector3 start, Vector3 end, Color color = Color::White(), float duration = 0,
                    bool depthTest = true);
    static const std::vector<Line>& Lines();
    /// After a frame is drawn: takes the frame's time off every line and drops the spent ones.
    static void Age(float deltaTime);
    static void Clear();
    /// False in release builds, where Add does nothing.
    static constexpr bool Enabled() {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }
};

}  // namespace engine
