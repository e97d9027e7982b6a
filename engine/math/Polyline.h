#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

/// Operations on open 2D polylines (touch strokes, paths).
class Polyline {
public:
    /// Ramer-Douglas-Peucker: drops the points that lie within tolerance of the simplified
    /// line (distance to its segment, so a closed loop works too). The first and last points
    /// always stay; fewer than 3 points come back unchanged. A negative tolerance acts as 0.
    static std::vector<Vector2> Simplify(const std::vector<Vector2>& points, float tolerance);
};

}  // namespace engine
