#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Kelvo::Base {

/// Pure functions over rectangles given by their minimum corner (x, y) and size.
class RectExtensions {
public:
    RectExtensions() = delete;

    /// The point moved into the rectangle, edges included.
    static engine::Vector2 Clamp(const engine::Rect& rect, engine::Vector2 position);
    /// Every side moved out by amount.
    static engine::Rect Expand(const engine::Rect& rect, float amount);
    static engine::Rect Translate(const engine::Rect& rect, engine::Vector2 amount);
};

}  // namespace Kelvo::Base
