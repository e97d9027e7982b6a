/*
 * Checks how Polyline::Simplify thins a list of 2D points: which ones survive a given tolerance,
 * and what happens to straight runs, closed loops and very short lists. Results go through
 * SamePoints, which demands identical coordinates, so these tests also show that the surviving
 * points are input points, in order and unaltered. The tests share no state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Polyline.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace engine {
namespace {

bool SamePoints(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.size() != b.size()) return false;
    // The size check above keeps b[i] in bounds here.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Vector2::ExactlyEquals(a[i], b[i])) return false;
    }
    return true;
}

TEST(MathPolyline, SimplifiesANoisyCorner) {
    const std::vector<Vector2> stroke{{0, 0}, {1, 0.1f}, {2, -0.1f}, {3, 0},
                                      {3, 1}, {3.1f, 2}, {3, 3}};
    EXPECT_TRUE(SamePoints(Polyline::Simplify(stroke, 0.5f), {{0, 0}, {3, 0}, {3, 3}}));
    // A tight tolerance keeps the wobbles that stick out beyond it.
    std::vector<Vector2> tight = Polyline::Simplify(stroke, 0.08f);
    // Only (3, 1) goes: it lies about 0.05 from the line between (3, 0) and (3.1, 2), while (3.1,
    // 2) is 0.1 from the line between (3, 0) and (3, 3).
    EXPECT_TRUE(SamePoints(tight, {{0, 0}, {1, 0.1f}, {2, -0.1f}, {3, 0}, {3.1f, 2}, {3, 3}}));
    // A huge tolerance leaves only the ends.
    EXPECT_TRUE(SamePoints(Polyline::Simplify(stroke, 100), {{0, 0}, {3, 3}}));
}

TEST(MathPolyline, PointsOnTheLineAreDroppedEvenAtZeroTolerance) {
    EXPECT_TRUE(
        SamePoints(Polyline::Simplify({{0, 0}, {1, 1}, {2, 2}, {4, 4}}, 0), {{0, 0}, {4, 4}}));
}

TEST(MathPolyline, ClosedLoopKeepsItsShape) {
    // First == last: distances are to the segment, so the far side of the loop survives.
    const std::vector<Vector2> loop{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    std::vector<Vector2> simplified = Polyline::Simplify(loop, 0.5f);
    // The ends coincide, so a line through them has no direction; (2, 2) is about 2.83 from that
    // point, well over 0.5.
    EXPECT_GE(simplified.size(), 3u);
    EXPECT_TRUE(Vector2::ExactlyEquals(simplified.front(), {0, 0}));
    EXPECT_TRUE(Vector2::ExactlyEquals(simplified.back(), {0, 0}));
    bool keptFarCorner = false;
    for (const Vector2& p : simplified)
        keptFarCorner |= Vector2::ExactlyEquals(p, {2, 2});
    EXPECT_TRUE(keptFarCorner);
}

TEST(MathPolyline, ShortInputsComeBackUnchanged) {
    EXPECT_TRUE(Polyline::Simplify({}, 1).empty());
    EXPECT_TRUE(SamePoints(Polyline::Simplify({{1, 2}}, 1), {{1, 2}}));
    EXPECT_TRUE(SamePoints(Polyline::Simplify({{1, 2}, {1, 2}}, 1), {{1, 2}, {1, 2}}));
}

}  // namespace
}  // namespace engine
