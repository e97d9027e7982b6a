/*
 * Thins a polyline by keeping both ends, finding the point farthest from the line between them and
 * splitting there while that distance exceeds the tolerance. Kept points are only flagged during
 * the splitting, so the result stays in input order whatever order the ranges are handled in.
 */
#include "engine/math/Polyline.h"

#include <utility>

namespace engine {

namespace {

float SqrDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float length = ab.SqrMagnitude();
    // When a and b coincide, as in a closed stroke, t = 0 measures the distance to a and avoids
    // dividing by 0.
    float t = length > 0.0f ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / length) : 0.0f;
    return (p - (a + ab * t)).SqrMagnitude();
}

}  // namespace

std::vector<Vector2> Polyline::Simplify(const std::vector<Vector2>& points, float tolerance) {
    if (points.size() < 3) return points;
    // Squared to match the squared distances; a tolerance of 2 gives a limit of 4.
    float limit = tolerance > 0.0f ? tolerance * tolerance : 0.0f;

    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    // Explicit stack of [first, last] ranges instead of recursion: long strokes stay safe.
    std::vector<std::pair<std::size_t, std::size_t>> pending{{0, points.size() - 1}};
    while (!pending.empty()) {
        auto [first, last] = pending.back();
        pending.pop_back();
        float farthest = -1.0f;
        std::size_t farthestIndex = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            float d = SqrDistanceToSegment(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                farthestIndex = i;
            }
        }
        // Both halves are shorter than the range they came from, so the loop ends.
        if (farthestIndex != first && farthest > limit) {
            keep[farthestIndex] = true;
            pending.emplace_back(first, farthestIndex);
            pending.emplace_back(farthestIndex, last);
        }
    }

    std::vector<Vector2> result;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (keep[i]) result.push_back(points[i]);
    }
    return result;
}

}  // namespace engine
