#include "engine/render/DebugLines.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<DebugLines::Line>& Store() {
    static std::vector<DebugLines::Line> lines;
    return lines;
}

}  // namespace

void DebugLines::Add(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    if (!Enabled()) return;
    Store().push_back({start, end, color, std::max(duration, 0.0f), depthTest});
}

const std::vector<DebugLines::Line>& DebugLines::Lines() {
    return Store();
}

void DebugLines::Age(float deltaTime) {
    // A line of zero duration has been drawn once; one of a duration is drawn for the frames
    // that fit in it (the slack absorbs float sums of frame times).
    constexpr float kSlack = 1e-5f;
    auto& lines = Store();
    for (Line& line : lines)
        line.remaining -= deltaTime;
    std::erase_if(lines, [](const Line& line) { return line.remaining <= kSlack; });
}

void DebugLines::Clear() {
    Store().clear();
}

}  // namespace engine
