/*
 * Works out spans, slopes and areas of keyframed curves by reading their keys and sampling
 * Evaluate. Building a derivative curve chains most of the rest: slopes are sampled at even steps,
 * each by a difference quotient clipped to the key range, then optionally thinned and turned into
 * new keys. The source curve is only read, and the result is a separate curve.
 */
#include "framework/helpers/AnimationCurveExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/Polyline.h"
#include "engine/math/Vector2.h"

using engine::AnimationCurve;

// Takes the first key as the earliest, so the keys have to be in time order.
float AnimationCurveExtensions::GetMinTime(const AnimationCurve& ac) {
    return ac.Keys().empty() ? 0.0f : ac.Keys().front().time;
}

float AnimationCurveExtensions::GetMaxTime(const AnimationCurve& ac) {
    return ac.Keys().empty() ? 0.0f : ac.Keys().back().time;
}

float AnimationCurveExtensions::GetDuration(const AnimationCurve& ac) {
    return GetMaxTime(ac) - GetMinTime(ac);
}

float AnimationCurveExtensions::Differentiate(const AnimationCurve& curve, float x, float xMin,
                                              float xMax) {
    // At x = 0.5 the half-width is 1/1024; at x = 4 it grows to 4/1024, in step with the coarser
    // spacing of floats there.
    const float halfWidth = std::max(Delta, RelativeDelta * std::max(1.0f, std::fabs(x)));
    float lo = x - halfWidth;
    if (lo < xMin) lo = xMin;
    float hi = x + halfWidth;
    if (hi > xMax) hi = xMax;
    const float valueLo = curve.Evaluate(lo);
    const float valueHi = curve.Evaluate(hi);
    // A single-key range has no width to divide by.
    if (hi == lo) return 0;
    return (valueHi - valueLo) / (hi - lo);
}

float AnimationCurveExtensions::Differentiate(const AnimationCurve& curve, float x) {
    return Differentiate(curve, x, GetMinTime(curve), GetMaxTime(curve));
}

float AnimationCurveExtensions::Integrate(const AnimationCurve& curve, float xStart, float xEnd,
                                          int sliceCount) {
    // Keeps the division below from dividing by zero.
    if (sliceCount < 1) sliceCount = 1;
    // Negative when xEnd lies before xStart, which flips the sign of the integral.
    const float h = (xEnd - xStart) / static_cast<float>(sliceCount);
    const float start = curve.Evaluate(xStart);
    const float end = curve.Evaluate(xEnd);
    // The two ends count half and the inner samples fully: two slices over [0, 1] give 0.5 * (f(0)
    // / 2 + f(1) / 2 + f(0.5)).
    float sum = (start + end) * 0.5f;
    for (int i = 1; i < sliceCount; ++i)
        sum += curve.Evaluate(h * static_cast<float>(i) + xStart);
    return h * sum;
}

std::vector<float> AnimationCurveExtensions::GetPointSlopes(const AnimationCurve& curve,
                                                            int resolution) {
    std::vector<float> slopes;
    if (resolution <= 0) return slopes;
    slopes.reserve(static_cast<std::size_t>(resolution));
    // The last sample falls one step short of 1: resolution 4 samples 0, 0.25, 0.5 and 0.75.
    for (int i = 0; i < resolution; ++i) {
        slopes.push_back(
            Differentiate(curve, static_cast<float>(i) / static_cast<float>(resolution)));
    }
    return slopes;
}

AnimationCurve AnimationCurveExtensions::Derivative(const AnimationCurve& curve, int resolution,
                                                    float smoothing) {
    const std::vector<float> slopes = GetPointSlopes(curve, resolution);
    std::vector<engine::Vector2> points;
    points.reserve(slopes.size());
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        points.emplace_back(static_cast<float>(i) / static_cast<float>(resolution), slopes[i]);
    }
    if (smoothing > 0) points = engine::Polyline::Simplify(points, smoothing);

    std::vector<engine::Keyframe> keys;
    keys.reserve(points.size());
    for (const engine::Vector2& point : points)
        keys.emplace_back(point.x, point.y);
    AnimationCurve result(std::move(keys));
    // The keys were built from time and value alone, so tangents are set here, on the finished
    // curve.
    for (int i = 0; i < result.Length(); ++i)
        result.SmoothTangents(i, 0);
    return result;
}
