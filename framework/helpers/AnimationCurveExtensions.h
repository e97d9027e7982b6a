#pragma once

#include <vector>

#include "engine/math/AnimationCurve.h"

/// Numeric functions over keyframed curves. Nothing changes the curve it is given. A curve
/// without keys spans [0, 0] and has slope 0.
class AnimationCurveExtensions {
public:
    AnimationCurveExtensions() = delete;

    /// Smallest half-width of the difference quotient.
    static constexpr float Delta = 1e-6f;
    /// Half-width per unit of |x| (at least 1): curve values are floats, and a step of Delta
    /// alone loses a tenth of the slope to their rounding near 1.
    static constexpr float RelativeDelta = 1.0f / 1024;

    static float GetMinTime(const engine::AnimationCurve& ac);
    static float GetMaxTime(const engine::AnimationCurve& ac);
    static float GetDuration(const engine::AnimationCurve& ac);

    /// Slope at x by a central difference whose ends are clipped to [xMin, xMax] (one-sided at
    /// the ends); 0 when the clipped interval is empty. The half-width is the larger of Delta
    /// and RelativeDelta * max(1, |x|).
    static float Differentiate(const engine::AnimationCurve& curve, float x, float xMin,
                               float xMax);
    /// Clipped to the curve's own key range.
    static float Differentiate(const engine::AnimationCurve& curve, float x);

    /// Composite trapezoid rule over sliceCount slices; fewer than 1 slice counts as 1.
    static float Integrate(const engine::AnimationCurve& curve, float xStart = 0, float xEnd = 1,
                           int sliceCount = 100);

    /// A new curve approximating the slope of curve, sampled at i / resolution for i in
    /// [0, resolution) whatever the curve's own time range. With smoothing > 0 the samples are
    /// first thinned to that tolerance. Allocates: meant for set-up, not per frame.
    static engine::AnimationCurve Derivative(const engine::AnimationCurve& curve,
                                             int resolution = 100, float smoothing = 0.05f);

private:
    static std::vector<float> GetPointSlopes(const engine::AnimationCurve& curve, int resolution);
};
