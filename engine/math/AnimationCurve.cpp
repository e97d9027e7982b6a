/*
 * Evaluates and edits a curve made of keys in time order. The constructors sort, and AddKey and
 * MoveKey insert by binary search, so Evaluate can search the same way for the segment around a
 * time and blend its two keys. Methods that take an index go through CheckIndex first, which
 * throws before anything changes.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Keys that came through a constructor may share a time; the slope is then 0 instead of a division
// by zero.
float Slope(const Keyframe& from, const Keyframe& to) {
    float dt = to.time - from.time;
    return dt != 0.0f ? (to.value - from.value) / dt : 0.0f;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Inner tangents equal to this slope make the cubic a straight line: (0, 0) to (2, 10) gives
    // 5, and Evaluate(1) returns 5.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value}, Keyframe{t1, value}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

void AnimationCurve::CheckIndex(int index) const {
    if (index < 0 || index >= Length()) {
        throw std::out_of_range("AnimationCurve: key index " + std::to_string(index) +
                                " out of range (" + std::to_string(Length()) + " keys)");
    }
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierThan);
    if (at != keys_.end() && at->time == key.time) return -1;
    // Taken before the insert, which invalidates the iterator.
    auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index);
    // Checked before the erase, so a clash leaves the curve as it was and the AddKey below finds
    // no equal time.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return -1;
    }
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index);
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    CheckIndex(index);
    return keys_[static_cast<std::size_t>(index)];
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // First key later than time; the segment is [right - 1, right) with a positive width.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    float m0 = k0.outTangent;
    float m1 = k1.inTangent;
    // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;

    float width = k1.time - k0.time;
    float s = (time - k0.time) / width;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, so width scales them to s, which runs from 0 to 1.
    // EaseInOut(0, 0, 1, 10) at 0.25 has h01 = 0.15625 and gives 1.5625.
    return h00 * k0.value + h10 * width * m0 + h01 * k1.value + h11 * width * m1;
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    CheckIndex(index);
    auto i = static_cast<std::size_t>(index);
    float slope = 0.0f;
    bool hasLeft = i > 0;
    bool hasRight = i + 1 < keys_.size();
    if (hasLeft && hasRight) {
        float left = Slope(keys_[i - 1], keys_[i]);
        float right = Slope(keys_[i], keys_[i + 1]);
        // With slopes 2 and 4, weight 0 gives 3, weight 1 gives the left slope 2 and weight -1 the
        // right slope 4.
        slope = (1.0f + weight) * 0.5f * left + (1.0f - weight) * 0.5f * right;
    } else if (hasLeft) {
        slope = Slope(keys_[i - 1], keys_[i]);
    } else if (hasRight) {
        slope = Slope(keys_[i], keys_[i + 1]);
    }
    keys_[i].inTangent = slope;
    keys_[i].outTangent = slope;
}

}  // namespace engine
