/*
 * Checks numeric slopes, integrals and derivative curves computed from animation curves, and the
 * reversal of gradients. Two small curves with known calculus, a line of slope 2 and t^2 on [0,
 * 1], supply most expected values, so results can be compared with exact answers within a
 * tolerance. Tables cover the slope and integral cases, including empty curves, zero widths and
 * odd slice counts. At the end the helpers run on a curve and a gradient read from a template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "framework/helpers/AnimationCurveExtensions.h"
#include "framework/helpers/GradientExtensions.h"
#include "tests/engine/data/DataFixture.h"

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;
using engine::Keyframe;
using Ext = AnimationCurveExtensions;

// The straight line from (0, 0) to (1, 2).
AnimationCurve Line() {
    // Both tangents equal the rise over the run, 2 / 1, so the curve between the keys is straight.
    // Other tangents would bend it and change the slopes and areas expected below.
    return AnimationCurve{Keyframe(0, 0, 2, 2), Keyframe(1, 2, 2, 2)};
}

// value = t^2 on [0, 1] (Hermite keys with the true slopes reproduce it exactly).
AnimationCurve Square() {
    return AnimationCurve{Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2)};
}

TEST(AnimationCurveExtensions, TimeSpanOfTheKeys) {
    // The later key is listed first, so the span has to come from the smallest and largest times
    // and not from the order of the arguments: 2 - 0.5 = 1.5.
    const AnimationCurve curve{Keyframe(2, 1), Keyframe(0.5f, 3)};
    EXPECT_FLOAT_EQ(Ext::GetMinTime(curve), 0.5f);
    EXPECT_FLOAT_EQ(Ext::GetMaxTime(curve), 2);
    EXPECT_FLOAT_EQ(Ext::GetDuration(curve), 1.5f);
    const AnimationCurve empty;
    EXPECT_EQ(Ext::GetMinTime(empty), 0);
    EXPECT_EQ(Ext::GetDuration(empty), 0);
}

struct SlopeCase {
    const char* name;
    AnimationCurve curve;
    float x;
    float expected;
    float tolerance;
};

void PrintTo(const SlopeCase& c, std::ostream* out) {
    *out << c.name;
}

class CurveSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(CurveSlope, DifferentiateWithinTheKeyRange) {
    const SlopeCase& c = GetParam();
    const float slope = Ext::Differentiate(c.curve, c.x);
    // A zero-width quotient would be 0 / 0, so this check names that failure directly before the
    // value is compared.
    EXPECT_FALSE(std::isnan(slope));
    EXPECT_NEAR(slope, c.expected, c.tolerance);
}

// At the first and last key there is no room on one side, so the quotient is taken from the other
// side alone; on a line that still gives 2. Beyond the last key the value is held, hence slope 0.
// A single key makes the range [1, 1] and must give 0 with no tolerance.
INSTANTIATE_TEST_SUITE_P(AnimationCurveExtensions, CurveSlope,
                         ::testing::Values(SlopeCase{"LineMiddle", Line(), 0.5f, 2, 0.1f},
                                           SlopeCase{"LineStartOneSided", Line(), 0, 2, 0.1f},
                                           SlopeCase{"LineEndOneSided", Line(), 1, 2, 0.1f},
                                           SlopeCase{"SquareAtHalf", Square(), 0.5f, 1, 0.1f},
                                           SlopeCase{"PastTheEndIsFlat", Line(), 3, 0, 1e-6f},
                                           SlopeCase{"SingleKeyHasNoWidth",
                                                     AnimationCurve{Keyframe(1, 5)}, 1, 0, 0},
                                           SlopeCase{"EmptyCurve", AnimationCurve{}, 0.5f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveExtensions, DifferentiateClipsToTheGivenBounds) {
    // Clipped at 0.5 the quotient is one-sided on the right of 0.5: a little above t^2's
    // slope 1 there, where the central one is exact.
    const float oneSided = Ext::Differentiate(Square(), 0.5f, 0.5f, 2);
    // Over a step h to the right of 0.5 the quotient of t^2 is ((0.5 + h)^2 - 0.25) / h = 1 + h.
    // The two checks together therefore hold h between 0 and 0.01.
    EXPECT_GT(oneSided, 1);
    EXPECT_NEAR(oneSided, 1, 0.01f);
    // Here the bounds leave room on both sides of 0.5, and the errors of the two halves cancel for
    // t^2, which allows the much tighter tolerance.
    EXPECT_NEAR(Ext::Differentiate(Square(), 0.5f, 0, 1), 1, 1e-4f);
    EXPECT_EQ(Ext::Differentiate(Square(), 0.7f, 0.7f, 0.7f), 0) << "no width, no NaN";
}

struct IntegralCase {
    const char* name;
    AnimationCurve curve;
    float from;
    float to;
    int slices;
    float expected;
};

void PrintTo(const IntegralCase& c, std::ostream* out) {
    *out << c.name;
}

class CurveIntegral : public ::testing::TestWithParam<IntegralCase> {};

TEST_P(CurveIntegral, TrapezoidRule) {
    const IntegralCase& c = GetParam();
    EXPECT_NEAR(Ext::Integrate(c.curve, c.from, c.to, c.slices), c.expected, 1e-4f);
}

// Four slices of t^2 have heights 0, 0.0625, 0.25, 0.5625 and 1. The two ends count half, so the
// sum is 0.25 * (0.5 + 0.875) = 0.34375, a little above the exact 1/3. Going from 1 to 0 makes the
// step negative and flips the sign. From 1 to 3 the line holds its last value 2, so the area is 2
// * 2 = 4.
INSTANTIATE_TEST_SUITE_P(
    AnimationCurveExtensions, CurveIntegral,
    ::testing::Values(IntegralCase{"LineOverTheDefaults", Line(), 0, 1, 100, 1},
                      IntegralCase{"OneSliceAveragesTheEnds", Square(), 0, 1, 1, 0.5f},
                      IntegralCase{"FourSlicesOfTheSquare", Square(), 0, 1, 4, 0.34375f},
                      IntegralCase{"ManySlicesOfTheSquare", Square(), 0, 1, 1000, 1.0f / 3},
                      IntegralCase{"BackwardsIsNegative", Line(), 1, 0, 100, -1},
                      IntegralCase{"PastTheKeysHoldsTheLastValue", Line(), 1, 3, 10, 4},
                      IntegralCase{"NoSlicesCountsAsOne", Square(), 0, 1, 0, 0.5f},
                      IntegralCase{"NegativeSlicesCountAsOne", Square(), 0, 1, -3, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveExtensions, IntegrateDefaultsCoverTheUnitInterval) {
    EXPECT_NEAR(Ext::Integrate(Line()), 1, 1e-4f);
}

TEST(AnimationCurveExtensions, DerivativeSamplesTheUnitIntervalWithoutItsEnd) {
    // Four samples with no smoothing sit at i / 4, so the last is at 0.75 and the end of the
    // interval gets no key.
    const AnimationCurve derivative = Ext::Derivative(Square(), 4, 0);
    ASSERT_EQ(derivative.Length(), 4);
    const float times[] = {0, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(derivative[i].time, times[i]);
        EXPECT_NEAR(derivative[i].value, 2 * times[i], 0.1f) << "the slope of t^2";
    }
    // Tangents smoothed with weight 0: the average of the neighbouring slopes (here all ~2).
    EXPECT_NEAR(derivative[1].inTangent, 2, 0.5f);
    EXPECT_EQ(derivative[1].inTangent, derivative[1].outTangent);
}

TEST(AnimationCurveExtensions, DerivativeSmoothingDropsPointsOnAStraightRun) {
    const AnimationCurve unsmoothed = Ext::Derivative(Line(), 100, 0);
    EXPECT_EQ(unsmoothed.Length(), 100);
    // The defaults take the same 100 samples: the last one kept lies at 99 / 100 = 0.99. Smoothing
    // then removes the 98 points between the ends.
    const AnimationCurve smoothed = Ext::Derivative(Line());
    ASSERT_EQ(smoothed.Length(), 2) << "a constant slope keeps only its first and last point";
    EXPECT_FLOAT_EQ(smoothed[0].time, 0);
    EXPECT_FLOAT_EQ(smoothed[1].time, 0.99f);
    EXPECT_NEAR(smoothed.Evaluate(0.5f), 2, 0.1f);
}

TEST(AnimationCurveExtensions, DerivativeIgnoresTheCurvesOwnTimeRange) {
    // Keys on [0, 2]: only [0, 1) is sampled, so the second half's slope never shows.
    const AnimationCurve bent{Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1), Keyframe(2, 11, 10, 10)};
    const AnimationCurve derivative = Ext::Derivative(bent, 10, 0);
    for (const Keyframe& key : derivative.Keys()) {
        EXPECT_LT(key.time, 1);
        EXPECT_LT(key.value, 5);
    }
    EXPECT_EQ(Ext::Derivative(bent, 0, 0).Length(), 0) << "no samples, no keys";
}

TEST(GradientExtensions, ReverseMirrorsEveryKeyInTime) {
    const Color red(1, 0, 0, 1);
    const Color green(0, 1, 0, 1);
    const Color blue(0, 0, 1, 1);
    Gradient source({{red, 0}, {green, 0.3f}, {blue, 1}}, {{1, 0}, {0.5f, 0.25f}});
    // Fixed is set so that the Blend mode expected on the result cannot have come from the source.
    source.SetMode(engine::GradientMode::Fixed);

    // Each time t becomes 1 - t, and the keys are listed back to front so that times still rise:
    // green moves from 0.3 to 0.7 and stays in the middle. Alpha keys are mirrored on their own;
    // the one at 0.25 lands at 0.75 and comes first.
    const Gradient reversed = Kelvo::Base::GradientExtensions::Reverse(source);
    ASSERT_EQ(reversed.ColorKeys().size(), 3u);
    EXPECT_EQ(reversed.ColorKeys()[0].color, blue);
    EXPECT_FLOAT_EQ(reversed.ColorKeys()[0].time, 0);
    EXPECT_EQ(reversed.ColorKeys()[1].color, green);
    EXPECT_FLOAT_EQ(reversed.ColorKeys()[1].time, 0.7f);
    EXPECT_EQ(reversed.ColorKeys()[2].color, red);
    EXPECT_FLOAT_EQ(reversed.ColorKeys()[2].time, 1);
    ASSERT_EQ(reversed.AlphaKeys().size(), 2u);
    EXPECT_FLOAT_EQ(reversed.AlphaKeys()[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(reversed.AlphaKeys()[0].time, 0.75f);
    EXPECT_FLOAT_EQ(reversed.AlphaKeys()[1].time, 1);
    EXPECT_EQ(reversed.Mode(), engine::GradientMode::Blend) << "only keys are carried over";
    EXPECT_EQ(source.ColorKeys()[0].color, red) << "the source is untouched";

    const Gradient empty = Kelvo::Base::GradientExtensions::Reverse(Gradient{});
    EXPECT_TRUE(empty.ColorKeys().empty());
}

// Curves and gradients as tuning data: the helpers work on what a template sets up.
class CurveProbe : public engine::Component {
public:
    AnimationCurve speedOverTime;
    Gradient fade;

    void Fields(engine::FieldVisitor& v) override {
        // The base class visits its own fields first; leaving this call out would drop them from
        // loading.
        Component::Fields(v);
        v.Field("speedOverTime", speedOverTime);
        v.Field("fade", fade);
    }
};

RB_REGISTER_COMPONENT(CurveProbe, "CurveTestProbe");

TEST(CurveData, HelpersWorkOnCurvesAndGradientsFromATemplate) {
    engine::fixtures::DataFixture data;
    // A curve key reads as time, value, in tangent and out tangent, so this is the same line as
    // Line(). A colour key is red, green, blue and time, and an alpha key is alpha and time.
    data.Write("templates/Trail.json", R"({
      "name": "Trail",
      "components": [{"class": "CurveTestProbe",
        "speedOverTime": [[0, 0, 2, 2], [1, 2, 2, 2]],
        "fade": {"colorKeys": [[1, 0, 0, 0], [0, 0, 1, 1]], "alphaKeys": [[1, 0.25]]}}]
    })");
    engine::SceneObject& trail = engine::Spawn(data.Assets().LoadTemplate("templates/Trail"));
    const CurveProbe& probe = *trail.Get<CurveProbe>();
    EXPECT_NEAR(Ext::Integrate(probe.speedOverTime), 1, 1e-4f) << "distance covered";
    EXPECT_NEAR(Ext::Differentiate(probe.speedOverTime, 0.5f), 2, 1e-3f);
    const Gradient reversed = Kelvo::Base::GradientExtensions::Reverse(probe.fade);
    // After the reversal blue stands at time 0. The lone alpha key now lies at 0.75, yet the alpha
    // at 0 is still its value, 1.
    EXPECT_EQ(reversed.Evaluate(0), Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(reversed.AlphaKeys()[0].time, 0.75f);
}

}  // namespace
