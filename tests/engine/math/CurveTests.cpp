#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

TEST(MathAnimationCurve, HermiteSegmentMatchesHandComputedValue) {
    // Segment width 2, s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875;
    // 0.84375 * 2 + 0.140625 * 2 * 3 + 0.15625 * 6 + (-0.046875) * 2 * (-1) = 3.5625.
    AnimationCurve curve{Keyframe{1, 2, 0, 3}, Keyframe{3, 6, -1, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 3.5625f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 6.0f);
}

TEST(MathAnimationCurve, UsesOutTangentOfLeftKeyAndInTangentOfRightKey) {
    // The in tangent of the first key and the out tangent of the last are never used.
    AnimationCurve a{Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}};
    AnimationCurve b{Keyframe{0, 0, 50, 1}, Keyframe{1, 1, 1, -50}};
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(a.Evaluate(t), t) << t;  // slopes match the chord: a straight line
        EXPECT_FLOAT_EQ(b.Evaluate(t), a.Evaluate(t)) << t;
    }
}

TEST(MathAnimationCurve, ClampsOutsideAndHandlesFewKeys) {
    AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 15.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-100), 10.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(100), 20.0f);

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    AnimationCurve single{Keyframe{2, 7}};
    EXPECT_EQ(single.Evaluate(-1), 7.0f);
    EXPECT_EQ(single.Evaluate(2), 7.0f);
    EXPECT_EQ(single.Evaluate(9), 7.0f);
}

TEST(MathAnimationCurve, HelperCurves) {
    AnimationCurve constant = AnimationCurve::Constant(0, 2, 4);
    EXPECT_FLOAT_EQ(constant.Evaluate(0.7f), 4.0f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    EXPECT_LT(ease.Evaluate(0.01f), 0.01f);           // starts slowly

    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve stepped{Keyframe{0, 1, 0, inf}, Keyframe{1, 5, inf, 0}};
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1), 5.0f);
}

TEST(MathAnimationCurve, KeyEditingKeepsTimeOrder) {
    AnimationCurve curve{Keyframe{2, 20}, Keyframe{0, 0}};  // given out of order
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve[1].time, 2.0f);

    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{1, 99}), -1);  // a key already has that time
    EXPECT_EQ(curve[1].value, 10.0f);
    EXPECT_EQ(curve.AddKey(5, 50), 3);

    EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 30}), 2);  // 1, 2, 3, 5
    EXPECT_EQ(curve.Keys()[0].time, 1.0f);
    EXPECT_EQ(curve.Keys()[2].value, 30.0f);
    EXPECT_EQ(curve.MoveKey(0, Keyframe{5, 0}), -1);
    EXPECT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve.MoveKey(1, Keyframe{2, 21}), 1);  // same time, new value
    EXPECT_EQ(curve[1].value, 21.0f);

    curve.RemoveKey(0);
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[0].time, 2.0f);

    EXPECT_THROW(curve.RemoveKey(3), std::out_of_range);
    EXPECT_THROW(curve.MoveKey(-1, Keyframe{}), std::out_of_range);
    EXPECT_THROW(static_cast<void>(curve[7]), std::out_of_range);
    EXPECT_THROW(curve.SmoothTangents(3, 0), std::out_of_range);
}

TEST(MathAnimationCurve, SmoothTangentsBlendsNeighbourSlopes) {
    // Slope in from the left: 2; slope out to the right: 0.5.
    struct Case {
        int index;
        float weight;
        float slope;
    };
    const Case cases[] = {
        {1, 0.0f, 1.25f},   // the average
        {1, 1.0f, 2.0f},    // all left
        {1, -1.0f, 0.5f},   // all right
        {1, 0.5f, 1.625f},  // three quarters left
        {0, 0.0f, 2.0f},    // end keys: the slope towards the only neighbour
        {2, 0.7f, 0.5f},
    };
    for (const Case& c : cases) {
        AnimationCurve curve{Keyframe{0, 0}, Keyframe{1, 2}, Keyframe{3, 3}};
        curve.SmoothTangents(c.index, c.weight);
        EXPECT_FLOAT_EQ(curve[c.index].inTangent, c.slope) << c.index << " " << c.weight;
        EXPECT_FLOAT_EQ(curve[c.index].outTangent, c.slope) << c.index << " " << c.weight;
    }
    AnimationCurve lone{Keyframe{0, 5, 3, 3}};
    lone.SmoothTangents(0, 0);
    EXPECT_EQ(lone[0].outTangent, 0.0f);
}

}  // namespace
}  // namespace engine
