#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

/// One key of an AnimationCurve. Tangents are slopes (value per unit of time); an infinite
/// tangent on either side of a segment holds the left key's value over it (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : time(time), value(value) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

/// Piecewise cubic Hermite curve through keys kept sorted by time. Outside the key range it
/// holds the first / last value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat line at value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    /// Smooth start and stop (zero tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Inserts in time order and returns the new index, or -1 (curve unchanged) when a key
    /// already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    /// Replaces the key at index and re-sorts; returns its new index, or -1 (curve unchanged)
    /// when another key already has the new time. Throws std::out_of_range for a bad index.
    int MoveKey(int index, const Keyframe& key);
    /// Throws std::out_of_range for a bad index.
    void RemoveKey(int index);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    /// Number of keys.
    int Length() const { return static_cast<int>(keys_.size()); }
    /// Throws std::out_of_range for a bad index.
    const Keyframe& operator[](int index) const;

    /// 0 for an empty curve.
    float Evaluate(float time) const;

    /// Sets both tangents of the key to one slope. Between two neighbours it is
    /// (1 + weight) / 2 * (slope from the left neighbour) + (1 - weight) / 2 * (slope to the
    /// right neighbour), so weight 0 averages them; an end key takes the slope towards its only
    /// neighbour and a lone key gets 0. Throws std::out_of_range for a bad index.
    void SmoothTangents(int index, float weight);

private:
    void CheckIndex(int index) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
