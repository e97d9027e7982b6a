/*
 * Flattens a volume to a rectangle by dropping one axis.
 */
#include "framework/helpers/BoundsExtensions.h"

namespace Kelvo::Base {

engine::Rect RectXZ(const engine::Bounds& bounds) {
    const engine::Vector3 c = bounds.center;
    const engine::Vector3 e = bounds.extents;
    const float minX = c.x - e.x, minZ = c.z - e.z;
    const float maxX = c.x + e.x, maxZ = c.z + e.z;
    // The rectangle is a minimum corner plus a size, not two corners: centre 5 and extent 2 on an
    // axis give a start of 3 and a length of 4.
    return {minX, minZ, maxX - minX, maxZ - minZ};
}

engine::Rect RectXY(const engine::Bounds& bounds) {
    const engine::Vector3 c = bounds.center;
    const engine::Vector3 e = bounds.extents;
    const float minX = c.x - e.x, minY = c.y - e.y;
    const float maxX = c.x + e.x, maxY = c.y + e.y;
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace Kelvo::Base
