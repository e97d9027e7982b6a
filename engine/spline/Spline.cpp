/*
 * Turns control points into a table of world-space samples with running distances, and answers
 * path queries from that table alone. RebuildImmediate moves the points to world space, estimates
 * each segment's length, places samples evenly by arc length and then sums the chords between them
 * into distances_ and length_. A query multiplies its percent by length_, finds the two samples
 * around that distance with SegmentAt and blends them in Interpolate. Points, type and spacing
 * count only at a build, but closed is also read by NormalizePercent and Travel, so changing it
 * needs a rebuild to keep both sides in step.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(Spline, "Spline");

namespace {

// Past this many samples a path is sampled more coarsely than asked: memory stays bounded
// whatever the data says.
constexpr double kMaxSamples = 1 << 18;
// Pieces per curve segment, per sample, when measuring a segment's arc length.
constexpr int kMeasureStepsPerSample = 4;
// Also the chord count of the rough first pass that sizes every segment before any sample is
// placed.
constexpr int kMinMeasureSteps = 8;

/// The world control points of one build with the curve's formulas over them.
class Curve {
public:
    Curve(const std::vector<Vector3>& points, bool closed, SplineType type)
        : points_(points), closed_(closed), type_(type) {}

    // A closed path has one segment more, from the last point back to the first: four points give
    // four segments closed and three open. Needs at least two points, which RebuildImmediate
    // checks first.
    int SegmentCount() const {
        const int n = static_cast<int>(points_.size());
        return closed_ ? n : n - 1;
    }

    // Runs from Point(segment) at t = 0 to Point(segment + 1) at t = 1. At both ends the terms of
    // the outer neighbours p0 and p3 cancel, which is why the curve passes through its control
    // points.
    Vector3 Position(int segment, float t) const {
        if (type_ == SplineType::Linear) {
            return Vector3::LerpUnclamped(Point(segment), Point(segment + 1), t);
        }
        const Vector3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1),
                      p3 = Point(segment + 2);
        const float t2 = t * t, t3 = t2 * t;
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
    }

    // The slope of Position with respect to t, not of unit length. It can be zero: in a closed
    // loop of two points both neighbours of a point are the other point, so p2 - p0 vanishes at t
    // = 0 and addSample has to find a forward elsewhere.
    Vector3 Derivative(int segment, float t) const {
        if (type_ == SplineType::Linear) return Point(segment + 1) - Point(segment);
        const Vector3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1),
                      p3 = Point(segment + 2);
        return 0.5f * ((p2 - p0) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (2.0f * t) +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * (3.0f * t * t));
    }

    /// Arc length of a segment measured over `steps` chords.
    double MeasureSegment(int segment, int steps) const {
        double length = 0;
        Vector3 previous = Position(segment, 0);
        for (int i = 1; i <= steps; ++i) {
            const Vector3 next = Position(segment, static_cast<float>(i) / steps);
            length += Vector3::Distance(previous, next);
            previous = next;
        }
        return length;
    }

private:
    // Open paths repeat their end points as the neighbours beyond them.
    Vector3 Point(int index) const {
        const int n = static_cast<int>(points_.size());
        // The remainder of a negative index is negative in C++, hence the second step: with four
        // points, index -1 gives -1, then 3, the last point.
        if (closed_) return points_[static_cast<std::size_t>(((index % n) + n) % n)];
        return points_[static_cast<std::size_t>(std::clamp(index, 0, n - 1))];
    }

    // Held by reference, so the vector must outlive the curve.
    const std::vector<Vector3>& points_;
    bool closed_;
    SplineType type_;
};

/// `up` made perpendicular to forward; `fallback` stands in where up runs along forward.
Vector3 UpFor(Vector3 forward, Vector3 up, Vector3 fallback) {
    Vector3 result = Vector3::ProjectOnPlane(up, forward).Normalized();
    // A normalised vector has a squared length near 1; below 0.5 there was no perpendicular part
    // left to normalise.
    if (result.SqrMagnitude() > 0.5f) return result;
    result = Vector3::ProjectOnPlane(fallback, forward).Normalized();
    return result.SqrMagnitude() > 0.5f ? result : Vector3::Up();
}

}  // namespace

void Spline::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("points", points);
    v.Field("closed", closed);
    v.Field("type", type);
    v.Field("sampleSpacing", sampleSpacing);
}

void Spline::OnCreate() {
    RebuildImmediate();
}

// Leaves a single sample at distance 0 with the object's own axes as its frame. Expects the tables
// to have been cleared, as RebuildImmediate does before calling it.
void Spline::BuildDegenerate(Vector3 worldPoint) {
    const Transform& transform = GetTransform();
    const Vector3 forward = transform.Forward();
    samples_.push_back({worldPoint, forward, UpFor(forward, transform.Up(), -transform.Forward())});
    distances_.push_back(0);
    length_ = 0;
}

void Spline::RebuildImmediate() {
    samples_.clear();
    distances_.clear();
    length_ = 0;

    double spacing = sampleSpacing;
    // NaN would pass the comparison with 0, so finiteness is tested as well. The spacing is a
    // divisor below and must be above 0.
    if (!std::isfinite(sampleSpacing) || sampleSpacing <= 0) {
        Log::Error("Spline on '" + Owner().Name() + "': sampleSpacing must be a number above 0, " +
                   "not " + std::to_string(sampleSpacing) + "; sampling every 0.1 units");
        spacing = 0.1;
    }

    const Transform& transform = GetTransform();
    // Repeated neighbours (a closed loop that lists its first point again) add nothing.
    std::vector<Vector3> world;
    world.reserve(points.size());
    for (const Vector3& point : points) {
        const Vector3 p = transform.TransformPoint(point);
        // A repeated point would make a segment of no length, which still gets one sample but has
        // no direction of its own.
        if (world.empty() || !(p == world.back())) world.push_back(p);
    }
    // The closing segment already leads back to the first point: A, B, C, A becomes A, B, C with
    // three segments. The size test keeps one point when all are equal.
    while (closed && world.size() > 1 && world.back() == world.front())
        world.pop_back();
    if (world.size() < 2) {
        BuildDegenerate(world.empty() ? transform.Position() : world.front());
        return;
    }

    const Curve curve(world, closed, type);
    const int segments = curve.SegmentCount();
    std::vector<double> estimates(static_cast<std::size_t>(segments));
    double estimatedLength = 0;
    for (int s = 0; s < segments; ++s) {
        // The total has to be known before sampling starts, because a path that is too long
        // changes the spacing for all of its segments.
        estimates[static_cast<std::size_t>(s)] = curve.MeasureSegment(s, kMinMeasureSteps);
        estimatedLength += estimates[static_cast<std::size_t>(s)];
    }
    // For example, 524288 units at a spacing of 0.1 would ask for over five million samples and
    // are sampled every 2 units instead. Rounding up per segment can still add up to one sample
    // for each segment.
    if (estimatedLength / spacing > kMaxSamples) {
        const double coarser = estimatedLength / kMaxSamples;
        Log::Warning("Spline on '" + Owner().Name() + "': " + std::to_string(estimatedLength) +
                     " units at sampleSpacing " + std::to_string(spacing) +
                     " is too many samples; sampling every " + std::to_string(coarser));
        spacing = coarser;
    }

    const Vector3 objectUp = transform.Up();
    const Vector3 objectForward = transform.Forward();
    // Each segment is sampled evenly by arc length, so control points are samples and
    // straight segments measure exactly. The arc length is read off a finer chord table.
    std::vector<float> tableT;
    std::vector<double> tableLength;
    // Must be called in path order, since a sample without a usable direction or up borrows from
    // the one before it. The first sample borrows from the object: a path starting straight up
    // takes the object's backward as its up, one starting straight down its forward, as if the
    // object had pitched into the path.
    auto addSample = [&](int segment, float t) {
        Vector3 forward = curve.Derivative(segment, t).Normalized();
        const Vector3 previousUp = samples_.empty() ? Vector3::Zero() : samples_.back().up;
        if (forward.SqrMagnitude() < 0.5f) {
            forward = samples_.empty() ? objectForward : samples_.back().forward;
        }
        // A stretch running along the object's up keeps the up it had before it.
        const Vector3 fallback =
            samples_.empty() ? objectForward * (Vector3::Dot(forward, objectUp) > 0 ? -1.f : 1.f)
                             : previousUp;
        samples_.push_back(
            {curve.Position(segment, t), forward, UpFor(forward, objectUp, fallback)});
    };
    for (int s = 0; s < segments; ++s) {
        const double estimate = estimates[static_cast<std::size_t>(s)];
        // Rounding up keeps samples no further apart than the spacing by the estimate: 2.3 units
        // at 0.5 give 5 samples. The small subtraction stops rounding noise from adding one, so
        // 4.0000000002 stays 4. A segment shorter than the spacing still gets its start point.
        const int count = std::max(1, static_cast<int>(std::ceil(estimate / spacing - 1e-9)));
        if (type == SplineType::Linear) {
            // On a straight line t is proportional to length, so no table is needed. The segment's
            // end is left out because the next segment starts there.
            for (int k = 0; k < count; ++k)
                addSample(s, static_cast<float>(k) / count);
            continue;
        }
        const int steps = std::max(kMinMeasureSteps, count * kMeasureStepsPerSample);
        // Entry i holds the length from the segment's start to t = i / steps, so both tables begin
        // with a zero entry.
        tableT.assign(1, 0.0f);
        tableLength.assign(1, 0.0);
        Vector3 previous = curve.Position(s, 0);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            const Vector3 next = curve.Position(s, t);
            tableT.push_back(t);
            tableLength.push_back(tableLength.back() + Vector3::Distance(previous, next));
            previous = next;
        }
        const double segmentLength = tableLength.back();
        // Targets only grow with k, so the search goes on from the last piece instead of starting
        // over.
        std::size_t piece = 0;
        for (int k = 0; k < count; ++k) {
            const double target = segmentLength * k / count;
            // The size test keeps piece + 1 a valid entry even if rounding puts the target past
            // the end.
            while (piece + 2 < tableLength.size() && tableLength[piece + 1] < target)
                ++piece;
            // Blends t across the piece that holds the target: a target of 1.0 between lengths 0.8
            // and 1.2, with t from 0.25 to 0.375, gives f = 0.5 and t = 0.3125. A piece of no
            // length uses its start.
            const double span = tableLength[piece + 1] - tableLength[piece];
            const double f = span > 0 ? (target - tableLength[piece]) / span : 0.0;
            addSample(s,
                      static_cast<float>(tableT[piece] + (tableT[piece + 1] - tableT[piece]) * f));
        }
    }
    // The loops leave out each segment's end, so the path's end is added here. On a closed path it
    // is the first point again, which gives the closing stretch a sample on both sides.
    addSample(segments - 1, 1.0f);

    distances_.reserve(samples_.size());
    distances_.push_back(0);
    // Distances follow the chords between samples, not the finer table, because Interpolate moves
    // along those same chords. They never decrease, which the binary search in SegmentAt relies
    // on.
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        distances_.push_back(distances_.back() +
                             Vector3::Distance(samples_[i - 1].position, samples_[i].position));
    }
    length_ = distances_.back();
}

double Spline::NormalizePercent(double percent) const {
    // NaN fails every comparison and would come through the clamp unchanged.
    if (std::isnan(percent)) return 0;
    // On a closed path 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 is not wrapped, so the
    // span from 0 to 1 measures the whole loop and not nothing.
    if (closed && (percent < 0 || percent > 1)) return percent - std::floor(percent);
    return std::clamp(percent, 0.0, 1.0);
}

double Spline::CalculateLength(double fromPercent, double toPercent) const {
    return std::fabs(NormalizePercent(toPercent) - NormalizePercent(fromPercent)) * length_;
}

std::size_t Spline::SegmentAt(double distance) const {
    if (samples_.size() < 2) return 0;
    // Finds the first sample beyond the distance and steps back one. With samples at 0, 1 and 2,
    // distance 1 gives index 1; distance 2 would give 2 and is held at 1 so that index + 1 exists.
    const auto above = std::upper_bound(distances_.begin(), distances_.end(), distance);
    const auto index = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, std::distance(distances_.begin(), above) - 1));
    return std::min(index, samples_.size() - 2);
}

void Spline::Interpolate(std::size_t index, double distance, double percent,
                         SplineSample& out) const {
    out.percent = percent;
    // Before the first build there are no samples, and the object's current pose answers.
    if (samples_.empty()) {
        const Transform& transform = GetTransform();
        out.position = transform.Position();
        out.forward = transform.Forward();
        out.up = transform.Up();
        out.right = transform.Right();
        out.rotation = transform.Rotation();
        return;
    }
    const Sample& a = samples_[index];
    if (samples_.size() == 1) {
        out.position = a.position;
        out.forward = a.forward;
        out.up = a.up;
    } else {
        const Sample& b = samples_[index + 1];
        const double span = distances_[index + 1] - distances_[index];
        const float f =
            span > 0
                ? static_cast<float>(std::clamp((distance - distances_[index]) / span, 0.0, 1.0))
                : 0.0f;
        out.position = Vector3::LerpUnclamped(a.position, b.position, f);
        out.forward = Vector3::LerpUnclamped(a.forward, b.forward, f).Normalized();
        // Opposite directions cancel halfway between the samples, leaving nothing to normalise;
        // the earlier one is kept.
        if (out.forward.SqrMagnitude() < 0.5f) out.forward = a.forward;
        // A blend of two ups is in general neither of unit length nor perpendicular to the blended
        // forward, so it is projected again.
        out.up = UpFor(out.forward, Vector3::LerpUnclamped(a.up, b.up, f), a.up);
    }
    out.right = Vector3::Cross(out.up, out.forward);
    out.rotation = Quaternion::LookRotation(out.forward, out.up);
}

SplineSample Spline::Evaluate(double percent) const {
    SplineSample sample;
    Evaluate(percent, sample);
    return sample;
}

// The percent written to out is the normalised one, not the one passed in.
void Spline::Evaluate(double percent, SplineSample& out) const {
    percent = NormalizePercent(percent);
    const double distance = percent * length_;
    Interpolate(SegmentAt(distance), distance, percent, out);
}

SplineSample Spline::Project(Vector3 worldPoint, double from, double to) const {
    SplineSample sample;
    Project(worldPoint, sample, from, to);
    return sample;
}

void Spline::Project(Vector3 worldPoint, SplineSample& out, double from, double to) const {
    from = NormalizePercent(from);
    to = NormalizePercent(to);
    if (from > to) std::swap(from, to);
    if (samples_.size() < 2 || length_ <= 0) {
        Interpolate(0, 0, from, out);
        return;
    }
    const double start = from * length_;
    const double end = to * length_;
    const std::size_t first = SegmentAt(start);
    const std::size_t last = SegmentAt(end);
    // Does not limit the distance to the piece; the search below passes only distances trimmed to
    // it.
    auto pointAt = [this](std::size_t i, double distance) {
        const double span = distances_[i + 1] - distances_[i];
        const float f = span > 0 ? static_cast<float>((distance - distances_[i]) / span) : 0.0f;
        return Vector3::LerpUnclamped(samples_[i].position, samples_[i + 1].position, f);
    };
    double bestDistance = start;
    std::size_t bestIndex = first;
    float bestSqr = Mathf::Infinity;
    // Tests every piece in the range as a line, with the first and last cut at start and end. On
    // equal gaps the earlier piece wins. A nearest point at t = 0.25 of a piece from distance 2 to
    // 4 is recorded as distance 2.5.
    for (std::size_t i = first; i <= last; ++i) {
        const double d0 = std::max(start, distances_[i]);
        const double d1 = std::min(end, distances_[i + 1]);
        const Vector3 a = pointAt(i, d0);
        const Vector3 ab = pointAt(i, d1) - a;
        const float sqr = ab.SqrMagnitude();
        const float t = sqr > 0 ? Mathf::Clamp01(Vector3::Dot(worldPoint - a, ab) / sqr) : 0.0f;
        const float gap = (a + ab * t - worldPoint).SqrMagnitude();
        if (gap < bestSqr) {
            bestSqr = gap;
            bestIndex = i;
            bestDistance = d0 + (d1 - d0) * t;
        }
    }
    // Dividing the distance back can round to just outside the range asked for.
    const double percent = std::clamp(bestDistance / length_, from, to);
    Interpolate(bestIndex, bestDistance, percent, out);
}

double Spline::Travel(double percent, float distance, int direction) const {
    percent = NormalizePercent(percent);
    if (length_ <= 0 || direction == 0) return percent;
    // Only the sign of direction counts, and a negative distance moves against it.
    double reached = percent * length_ + (direction > 0 ? distance : -distance);
    if (closed) {
        // Wraps whole laps either way: on a loop of length 10, 12 becomes 2 and -3 becomes 7.
        // Landing exactly on the end gives 0.
        reached -= std::floor(reached / length_) * length_;
    } else {
        reached = std::clamp(reached, 0.0, length_);
    }
    return std::clamp(reached / length_, 0.0, 1.0);
}

}  // namespace engine
