#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Kelvo::Base {

/// Records the trail of a moving point in a ring and tells where the point was a given
/// distance back along it.
class Follow : public engine::Component {
public:
    static constexpr std::int32_t kRingSize = 1000;

    struct FollowPoint {
        engine::Vector3 Position;
        /// Trail length from its first recorded point to this one.
        float DistanceFromStart = 0;
    };

    void OnCreate() override;

    std::int32_t Capacity() const { return capacity_; }
    /// Clamped to 1..1000 with a warning; a trail whose newest slot no longer fits is reset.
    void SetCapacity(std::int32_t capacity);

    /// Empties the trail; the slots keep their contents until overwritten.
    void Reset();
    void AddPosition(engine::Vector3 position);
    /// Where the point was `distance` back along the trail from its newest point; the oldest
    /// point held when the trail is shorter, and the zero vector when it is empty.
    engine::Vector3 GetPositionFromEnd(float distance) const;

    /// Slot of the newest point; -1 when the trail is empty.
    std::int32_t Index() const { return index_; }
    /// The ring has wrapped since the last reset.
    bool Filled() const { return filled_; }

private:
    std::vector<FollowPoint> ringPoints_;
    std::int32_t capacity_ = kRingSize;
    std::int32_t index_ = -1;
    bool filled_ = false;
};

}  // namespace Kelvo::Base
