#pragma once

#include <cstddef>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class SplineType { CatmullRom, Linear };

/// The way along a path: towards larger percents, or back towards 0.
enum class SplineDirection { Forward = 1, Backward = -1 };

template <>
struct EnumNames<SplineType> {
    static constexpr EnumName<SplineType> values[] = {{"CatmullRom", SplineType::CatmullRom},
                                                      {"Linear", SplineType::Linear}};
};

template <>
struct EnumNames<SplineDirection> {
    static constexpr EnumName<SplineDirection> values[] = {{"Forward", SplineDirection::Forward},
                                                           {"Backward", SplineDirection::Backward}};
};

/// A point of a path in world space with its frame: right = Cross(up, forward).
struct SplineSample {
    Vector3 position;
    Vector3 forward = Vector3::Forward();
    Vector3 up = Vector3::Up();
    Vector3 right = Vector3::Right();
    /// LookRotation(forward, up).
    Quaternion rotation;
    double percent = 0;
};

/// A path through control points given in the object's local space. Catmull-Rom curves are
/// uniform and pass through every point; an open one repeats its end points as the missing
/// neighbours. Percent runs 0..1 in proportion to arc length: open paths clamp percents outside
/// that range, closed ones wrap them.
///
/// The curve is sampled into world space, every `sampleSpacing` units, when it is built: in
/// OnCreate, and by RebuildImmediate, which must be called after `points` or the object's
/// pose change (a path whose object moves keeps its old world samples until then). Queries
/// never allocate. With fewer than two distinct points the length is 0 and every query answers
/// the one point (or the object's position).
class Spline : public Component {
public:
    using Direction = SplineDirection;

    std::vector<Vector3> points;
    bool closed = false;
    SplineType type = SplineType::CatmullRom;
    float sampleSpacing = 0.1f;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

    void RebuildImmediate();

    /// World length of the sampled path.
    double Length() const { return length_; }
    /// Path length between two percents, in either order; never negative.
    double CalculateLength(double fromPercent = 0, double toPercent = 1) const;

    SplineSample Evaluate(double percent) const;
    void Evaluate(double percent, SplineSample& out) const;

    /// The point of the path nearest to worldPoint with its percent within [from, to]; points
    /// beyond an end answer that end.
    SplineSample Project(Vector3 worldPoint, double from = 0, double to = 1) const;
    void Project(Vector3 worldPoint, SplineSample& out, double from = 0, double to = 1) const;

    /// The percent reached by moving `distance` world units from `percent` in `direction`
    /// (its sign: +1 forward, -1 backward, 0 stays). Open paths stop at their ends.
    double Travel(double percent, float distance, int direction) const;
    double Travel(double percent, float distance, SplineDirection direction) const {
        return Travel(percent, distance, static_cast<int>(direction));
    }

    /// Clamped into 0..1 on an open path, wrapped on a closed one.
    double NormalizePercent(double percent) const;

    std::size_t SampleCount() const { return samples_.size(); }

private:
    struct Sample {
        Vector3 position;
        Vector3 forward;
        Vector3 up;
    };

    /// The index i of the samples around `distance`, with samples i and i + 1 bracketing it.
    std::size_t SegmentAt(double distance) const;
    void Interpolate(std::size_t index, double distance, double percent, SplineSample& out) const;
    void BuildDegenerate(Vector3 worldPoint);

    std::vector<Sample> samples_;
    std::vector<double> distances_;  // path length from the start to each sample
    double length_ = 0;
};

}  // namespace engine
