/*
 * Checks planes, rays, rectangles and bounding boxes against answers worked out by hand. The tests
 * share no state, but within a test calls such as Flip, Encapsulate and Expand change the shape
 * that later checks read, so their order matters. Computed vectors go through Near, which allows
 * 1e-5 per component unless a tolerance is given. The ray tests run from tables whose name field
 * is printed when a case fails.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "tests/engine/math/MathTestHelpers.h"

namespace engine {
namespace {

using fixtures::Near;

TEST(MathPlane, ConstructorsAgree) {
    // The normal has length 2 here and must come out with length 1. The distance is then
    // -Dot(normal, point) = -(1 * 3) = -3.
    Plane fromPoint({0, 2, 0}, Vector3{5, 3, -1});  // y = 3, normal up
    EXPECT_TRUE(Near(fromPoint.normal, Vector3::Up()));
    EXPECT_FLOAT_EQ(fromPoint.distance, -3.0f);

    // Only the normal is rescaled, from length 4 to 1; the distance is kept as given and not
    // divided by 4.
    Plane fromDistance({0, 4, 0}, -3.0f);
    EXPECT_TRUE(Near(fromDistance.normal, Vector3::Up()));
    EXPECT_FLOAT_EQ(fromDistance.distance, -3.0f);

    // Normal = Cross(b - a, c - a): a, b, c running x then z give Cross(Right, Forward) = Down.
    Plane fromPoints({0, 3, 0}, {1, 3, 0}, {0, 3, 1});
    EXPECT_TRUE(Near(fromPoints.normal, Vector3::Down()));
    EXPECT_FLOAT_EQ(fromPoints.GetDistanceToPoint({7, 3, -2}), 0.0f);
}

TEST(MathPlane, DistanceSideClosestPointAndFlip) {
    Plane plane(Vector3::Up(), Vector3{0, 3, 0});
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({1, 5, 1}), 2.0f);
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({1, 0, 1}), -3.0f);
    EXPECT_TRUE(plane.GetSide({0, 4, 0}));
    EXPECT_FALSE(plane.GetSide({0, 2, 0}));
    // A point exactly on the plane counts as not on the positive side, so the test for it is
    // strict.
    EXPECT_FALSE(plane.GetSide({0, 3, 0}));
    EXPECT_TRUE(Near(plane.ClosestPointOnPlane({4, -7, 2}), {4, 3, 2}));

    // Normal and distance must change sign together so that the plane stays at y = 3. If only the
    // normal turned, the point at y = 5 would get -5 - 3 = -8 and not -2.
    plane.Flip();
    EXPECT_TRUE(Near(plane.normal, Vector3::Down()));
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({1, 5, 1}), -2.0f);
    EXPECT_TRUE(plane.GetSide({0, 2, 0}));
}

TEST(MathPlane, RaycastHitAndNoHitRules) {
    const Plane ground(Vector3::Up(), Vector3::Zero());
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    };
    // The enter value is measured along the unit direction: (0, -3, 4) becomes (0, -0.6, 0.8), so
    // a drop of 3 takes 3 / 0.6 = 5. A parallel ray reports 0, while a plane behind the origin is
    // a miss that still reports its negative distance. Starting on the plane gives 0 and is no
    // hit, so a hit needs a distance above zero.
    const Case cases[] = {
        {"hit from above", Ray({0, 5, 0}, {0, -2, 0}), true, 5.0f},
        {"slanted hit", Ray({0, 3, 0}, {0, -3, 4}), true, 5.0f},
        {"parallel", Ray({0, 5, 0}, {1, 0, 0}), false, 0.0f},
        {"parallel on the plane", Ray({0, 0, 0}, {0, 0, 1}), false, 0.0f},
        {"plane behind", Ray({0, 5, 0}, {0, 1, 0}), false, -5.0f},
        {"origin on the plane", Ray({2, 0, 2}, {0, -1, 0}), false, 0.0f},
    };
    for (const Case& c : cases) {
        // No case expects 123, so a Raycast that left enter unwritten on a miss would fail here.
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.name;
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.name;
    }
    float enter = 0;
    // The unit direction falls 1 / sqrt(2) per unit travelled, so enter is 5 * sqrt(2), and z
    // moves by 5 from 2 to 7.
    Ray ray({1, 5, 2}, {0, -1, 1});
    ASSERT_TRUE(ground.Raycast(ray, enter));
    EXPECT_TRUE(Near(ray.GetPoint(enter), {1, 0, 7}, 1e-4f));
}

TEST(MathPlane, RayNormalizesItsDirection) {
    Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_TRUE(Near(ray.direction, Vector3::Forward()));
    // Two units along the ray give z = 3 + 2 = 5; with the direction left at length 10 it would be
    // 23.
    EXPECT_TRUE(Near(ray.GetPoint(2), {1, 2, 5}));
}

TEST(MathRect, EdgesContainsAndOverlaps) {
    // The arguments are a corner, then width and height: x ends at 1 + 3 = 4 and y at 2 + 4 = 6.
    // MinMaxRect below takes two corners instead.
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.XMin(), 1.0f);
    EXPECT_EQ(r.YMin(), 2.0f);
    EXPECT_EQ(r.XMax(), 4.0f);
    EXPECT_EQ(r.YMax(), 6.0f);
    EXPECT_TRUE(Near(r.Center(), {2.5f, 4}));
    EXPECT_TRUE(Near(r.Size(), {3, 4}));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 6) == r);

    EXPECT_TRUE(r.Contains({1, 2}));  // min corner inside
    EXPECT_TRUE(r.Contains({3.9f, 5.9f}));
    EXPECT_FALSE(r.Contains({4, 3}));  // max edge outside
    EXPECT_FALSE(r.Contains({2, 6}));
    EXPECT_FALSE(r.Contains({0.9f, 3}));

    EXPECT_TRUE(r.Overlaps(Rect(3, 5, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));  // only touching
    EXPECT_FALSE(r.Overlaps(Rect(-5, -5, 1, 1)));

    // Negative sizes must be put in order before comparing: x runs from 4 to 4 - 3 = 1, so XMin is
    // 1.
    Rect flipped(4, 6, -3, -4);  // same area given from the other corner
    EXPECT_EQ(flipped.XMin(), 1.0f);
    EXPECT_EQ(flipped.YMax(), 6.0f);
    EXPECT_TRUE(flipped.Contains({2, 3}));
    EXPECT_TRUE(flipped.Overlaps(r));
}

TEST(MathBounds, ShapeAndGrowth) {
    // The second argument is the full size, and extents holds half of it.
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_TRUE(Near(b.extents, {1, 2, 3}));
    EXPECT_TRUE(Near(b.Min(), {0, 0, 0}));
    EXPECT_TRUE(Near(b.Max(), {2, 4, 6}));
    EXPECT_TRUE(Near(b.Size(), {2, 4, 6}));
    EXPECT_TRUE(Bounds::MinMax({0, 0, 0}, {2, 4, 6}) == b);

    b.Encapsulate(Vector3{-1, 1, 10});
    EXPECT_TRUE(Near(b.Min(), {-1, 0, 0}));
    EXPECT_TRUE(Near(b.Max(), {2, 4, 10}));
    // This box spans 4 to 6 on each axis, so x and y grow to 6 while z keeps its larger 10.
    b.Encapsulate(Bounds({5, 5, 5}, {2, 2, 2}));
    EXPECT_TRUE(Near(b.Max(), {6, 6, 10}));
    EXPECT_TRUE(Near(b.Min(), {-1, 0, 0}));

    Bounds e({0, 0, 0}, {2, 2, 2});
    // The amount is added to the whole size, so each face moves out by only half of it.
    e.Expand(1);
    EXPECT_TRUE(Near(e.Size(), {3, 3, 3}));
    e.Expand({1, 0, 0});
    EXPECT_TRUE(Near(e.Size(), {4, 3, 3}));
}

TEST(MathBounds, ContainsIntersectsClosestPoint) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces are inside
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(b.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(Near(b.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1}));
    EXPECT_TRUE(Near(b.ClosestPoint({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f}));
    // The nearest point of the box is (1, 1, 1), which leaves a gap of (3, 4, 0) and 9 + 16 = 25.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 1}), 25.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance({0, 0, 0}), 0.0f);
}

TEST(MathBounds, IntersectRay) {
    const Bounds b({0, 0, 10}, {2, 2, 2});  // z from 9 to 11
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    };
    // In the slanted case x reaches the box after moving 2 and z after moving 3; the later one
    // decides, giving 3 * sqrt(2) = 4.2426. An origin inside the box is a hit at 0, and misses
    // must write 0 as well.
    const Case cases[] = {
        {"straight on", Ray({0, 0, 0}, {0, 0, 1}), true, 9.0f},
        {"axis-parallel inside the slabs", Ray({0.5f, -0.5f, 0}, {0, 0, 1}), true, 9.0f},
        {"axis-parallel outside a slab", Ray({2, 0, 0}, {0, 0, 1}), false, 0.0f},
        {"slanted", Ray({-3, 0, 6}, {1, 0, 1}), true, 4.2426407f},
        {"origin inside", Ray({0, 0, 10}, {1, 0, 0}), true, 0.0f},
        {"box behind", Ray({0, 0, 20}, {0, 0, 1}), false, 0.0f},
        {"passes beside", Ray({0, 0, 0}, {1, 0, 1}), false, 0.0f},
    };
    for (const Case& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
    }
}

}  // namespace
}  // namespace engine
