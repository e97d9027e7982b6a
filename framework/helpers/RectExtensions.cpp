/*
 * Computes clamped points and altered copies of rectangles without touching the input; the far
 * edges are derived as corner plus size.
 */
#include "framework/helpers/RectExtensions.h"

namespace Kelvo::Base {

namespace {

float ClampTo(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

engine::Vector2 RectExtensions::Clamp(const engine::Rect& rect, engine::Vector2 position) {
    return {ClampTo(position.x, rect.x, rect.x + rect.width),
            ClampTo(position.y, rect.y, rect.y + rect.height)};
}

engine::Rect RectExtensions::Expand(const engine::Rect& rect, float amount) {
    // The size grows by twice the amount because the corner moves too: (0, 0, 10, 4) expanded by 1
    // becomes (-1, -1, 12, 6).
    return {rect.x - amount, rect.y - amount, rect.width + 2 * amount, rect.height + 2 * amount};
}

engine::Rect RectExtensions::Translate(const engine::Rect& rect, engine::Vector2 amount) {
    return {rect.x + amount.x, rect.y + amount.y, rect.width, rect.height};
}

}  // namespace Kelvo::Base
