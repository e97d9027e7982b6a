#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/spline/Spline.h"

namespace engine {

/// Keeps its object on a Spline at a percent and, while `follow` is on, moves it along at
/// |followSpeed| world units per (scaled) second in its direction. It moves in Tick after every
/// default-order Tick, so a speed a game component sets in its Tick counts in that frame.
///
/// A non-zero speed sets the direction by its sign (also a speed read from data, when the
/// follower is made); zero leaves the direction as it is. Placing is plain: the follower has
/// no triggers and no junctions to pass.
class SplineFollower : public Component {
public:
    static constexpr int TickOrder = 1000;

    Ref<Spline> spline;
    float followSpeed = 0;
    SplineDirection direction = SplineDirection::Forward;
    bool follow = true;
    /// x along the sample's right, y along its up.
    Vector2 motionOffset;
    /// Turns the object to the sample's rotation.
    bool applyRotation = true;
    /// With applyRotation, faces -forward while travelling backward.
    bool applyDirectionRotation = true;
    double startPercent = 0;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void Begin() override;
    void Tick() override;

    /// Moves the object there at once.
    void SetPercent(double percent);
    /// Moves the object to this many world units from the start of the path at once.
    void SetDistance(float distance);
    double GetPercent() const { return percent_; }

    /// The sample the object was last placed on.
    const SplineSample& Result() const { return sample_; }
    const SplineSample& CurrentSample() const { return sample_; }

    void SetSpeed(float speed);
    float FollowSpeed() const { return followSpeed; }
    SplineDirection Direction() const { return direction; }
    void SetDirection(SplineDirection newDirection) { direction = newDirection; }
    /// Moves the object to the new offset at once.
    void SetMotionOffset(Vector2 offset);

    /// Reads the spline again (after it was rebuilt or replaced) and places the object.
    void RebuildImmediate() { Place(); }

private:
    void Place();

    double percent_ = 0;
    SplineSample sample_;
};

}  // namespace engine
