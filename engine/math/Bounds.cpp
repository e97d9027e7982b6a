/*
 * Tests a ray against an axis-aligned box by narrowing one parameter range axis by axis until it
 * is empty or all three axes are done.
 */
#include "engine/math/Bounds.h"

#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: intersect the ray's parameter range with each axis' [min, max] band.
    Vector3 lo = Min();
    Vector3 hi = Max();
    // Starting at 0 rejects a box behind the origin and yields 0 from inside.
    float nearest = 0.0f;
    float farthest = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        // A ray parallel to this band stays inside or outside it for its whole length; dividing
        // here could give 0 / 0.
        if (direction == 0.0f) {
            if (origin < lo[axis] || origin > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - origin) / direction;
        float t1 = (hi[axis] - origin) / direction;
        if (t0 > t1) std::swap(t0, t1);
        nearest = Mathf::Max(nearest, t0);
        farthest = Mathf::Min(farthest, t1);
        if (nearest > farthest) {
            distance = 0.0f;
            return false;
        }
    }
    distance = nearest;
    return true;
}

}  // namespace engine
