/*
 * Stores each position with the trail length up to it, so a distance back from the end becomes a
 * search for a stored length. AddPosition writes the slot after the newest and overwrites the
 * oldest once the ring is full. GetPositionFromEnd walks back from the newest slot and
 * interpolates between the two points around the target.
 */
#include "framework/camera/Follow.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Base {

RB_REGISTER_COMPONENT(Kelvo::Base::Follow, "Follow");
RB_REGISTER_METHOD(&Follow::Reset, "Follow.Reset");

void Follow::OnCreate() {
    ringPoints_.assign(kRingSize, FollowPoint{});
    capacity_ = kRingSize;
    Reset();
}

void Follow::SetCapacity(std::int32_t capacity) {
    const std::int32_t clamped = std::clamp(capacity, std::int32_t{1}, kRingSize);
    if (clamped != capacity) {
        engine::Log::Warning("Follow capacity " + std::to_string(capacity) + " is outside 1.." +
                             std::to_string(kRingSize) + "; using " + std::to_string(clamped));
    }
    // The storage keeps kRingSize slots; capacity limits how many of them the ring uses.
    capacity_ = clamped;
    if (index_ >= capacity_) Reset();
}

void Follow::Reset() {
    index_ = -1;
    filled_ = false;
}

void Follow::AddPosition(engine::Vector3 position) {
    // A component added in code outside a scene has not had OnCreate yet.
    if (ringPoints_.empty()) ringPoints_.assign(kRingSize, FollowPoint{});
    const bool empty = index_ < 0;
    const float step =
        empty ? 0.0f : engine::Vector3::Distance(ringPoints_[index_].Position, position);
    const float before = empty ? 0.0f : ringPoints_[index_].DistanceFromStart;
    const std::int32_t next = (index_ + 1) % capacity_;
    // The next slot is lower than the current one just when the ring wraps: with capacity 3, slot
    // 2 is followed by slot 0.
    if (next < index_) filled_ = true;
    ringPoints_[next] = FollowPoint{position, step + before};
    index_ = next;
}

engine::Vector3 Follow::GetPositionFromEnd(float distance) const {
    if (index_ < 0) return engine::Vector3::Zero();
    const float target = std::max(ringPoints_[index_].DistanceFromStart - distance, 0.0f);
    const std::int32_t oldest = filled_ ? (index_ + 1) % capacity_ : 0;
    std::int32_t current = index_;
    std::int32_t later = index_;
    // With lengths 0, 3, 5 and distance 3 the target is 2: the walk stops with current at 0 and
    // later at 3, and t is 2/3. In a wrapped ring it may step past the oldest point onto the
    // newest; t then reaches at least 1 and the clamp yields the oldest.
    while (later != oldest && ringPoints_[current].DistanceFromStart > target) {
        later = current;
        current = current == 0 ? capacity_ - 1 : current - 1;
    }
    if (current == later) return ringPoints_[current].Position;
    const FollowPoint& c = ringPoints_[current];
    const FollowPoint& l = ringPoints_[later];
    const float span = l.DistanceFromStart - c.DistanceFromStart;
    // A wrapped trail that never moved has no span: its oldest point is the answer, not NaN.
    if (span == 0.0f) return l.Position;
    const float t = std::clamp((target - c.DistanceFromStart) / span, 0.0f, 1.0f);
    return engine::Vector3::Lerp(c.Position, l.Position, t);
}

}  // namespace Kelvo::Base
