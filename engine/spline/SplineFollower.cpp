/*
 * Advances a stored percent along a spline and puts the object at the sample found there. OnCreate
 * settles speed, direction and starting percent, and Tick then moves percent_ with the spline's
 * Travel. Ticks, percent, distance and offset changes all end in Place, the one step that
 * evaluates the spline and writes the transform. Without a spline Place does nothing, so the
 * object stays where it is.
 */
#include "engine/spline/SplineFollower.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(SplineFollower, "SplineFollower");

namespace {

// A half turn about the local up: the same frame facing the other way.
constexpr Quaternion kTurnAround{0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

void SplineFollower::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("spline", spline);
    v.Field("followSpeed", followSpeed);
    v.Field("direction", direction);
    v.Field("follow", follow);
    v.Field("motionOffset", motionOffset);
    v.Field("applyRotation", applyRotation);
    v.Field("applyDirectionRotation", applyDirectionRotation);
    v.Field("startPercent", startPercent);
}

void SplineFollower::OnCreate() {
    if (!std::isfinite(followSpeed)) {
        Log::Error("SplineFollower on '" + Owner().Name() + "': followSpeed is not a number; 0");
        followSpeed = 0;
    }
    const SplineDirection bySign =
        followSpeed < 0 ? SplineDirection::Backward : SplineDirection::Forward;
    // Has to be compared before SetSpeed, which overwrites the direction and would hide the
    // disagreement.
    if (followSpeed != 0 && bySign != direction) {
        Log::Warning("SplineFollower on '" + Owner().Name() + "': followSpeed " +
                     std::to_string(followSpeed) + " and its direction disagree; going " +
                     (bySign == SplineDirection::Forward ? "Forward" : "Backward") +
                     " by the speed's sign");
    }
    SetSpeed(followSpeed);
    // The start percent is used only here; changing it later does not move the object.
    percent_ = startPercent;
    Place();
}

void SplineFollower::Begin() {
    // The spline may have been built, or given, after this follower was made.
    Place();
}

void SplineFollower::Tick() {
    if (!follow) return;
    const Spline* path = spline.Get();
    if (!path) return;
    // The direction already carries the sign, so the speed goes in without one: -2 units per
    // second going Backward for half a second moves 1 unit back.
    percent_ = path->Travel(percent_, std::fabs(followSpeed) * Time::DeltaTime(),
                            static_cast<int>(direction));
    Place();
}

void SplineFollower::SetPercent(double percent) {
    percent_ = percent;
    Place();
}

void SplineFollower::SetDistance(float distance) {
    const Spline* path = spline.Get();
    // Measures from the start of the path: 5 units on a path of length 20 give 0.25.
    percent_ = path ? path->Travel(0.0, distance, 1) : 0.0;
    Place();
}

void SplineFollower::SetSpeed(float speed) {
    followSpeed = speed;
    if (speed > 0) direction = SplineDirection::Forward;
    if (speed < 0) direction = SplineDirection::Backward;
}

void SplineFollower::SetMotionOffset(Vector2 offset) {
    motionOffset = offset;
    Place();
}

void SplineFollower::Place() {
    const Spline* path = spline.Get();
    if (!path) return;
    path->Evaluate(percent_, sample_);
    // Keeps the normalised percent, so 1.25 on a closed path is stored as 0.25.
    percent_ = sample_.percent;
    // The offset uses the sample's axes before any turn, so the object keeps to the same side of
    // the path in both directions.
    const Vector3 position =
        sample_.position + sample_.right * motionOffset.x + sample_.up * motionOffset.y;
    Transform& transform = GetTransform();
    if (!applyRotation) {
        transform.SetPosition(position);
        return;
    }
    Quaternion rotation = sample_.rotation;
    if (applyDirectionRotation && direction == SplineDirection::Backward) {
        // Multiplying on the right turns within the sample's own frame: up stays, while forward
        // and right reverse.
        rotation = rotation * kTurnAround;
    }
    transform.SetPositionAndRotation(position, rotation);
}

}  // namespace engine
