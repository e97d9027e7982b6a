#include "engine/animation/JiggleBone.h"

#include <limits>

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/RangedField.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(JiggleBone, "JiggleBone");

void JiggleBone::Fields(FieldVisitor& visitor) {
    Component::Fields(visitor);
    constexpr float kLargest = std::numeric_limits<float>::max();
    RangedField(visitor, "stiffness", stiffness, 0.0f, kLargest, "a stiffness of 0 or more");
    RangedField(visitor, "damping", damping, 0.0f, kLargest, "a damping of 0 or more");
}

void JiggleBone::OnEnable() {
    started_ = false;
}

void JiggleBone::OnDisable() {
    Transform& bone = GetTransform();
    // A pose given since this last moved the bone is newer than the one kept: leave it.
    if (started_ && Vector3::ExactlyEquals(bone.LocalPosition(), written_)) {
        bone.SetLocalPosition(pose_);
    }
    started_ = false;
}

void JiggleBone::LateTick() {
    Transform& bone = GetTransform();
    Transform* parent = bone.Parent();
    if (!parent) return;
    const Vector3 local = bone.LocalPosition();
    if (!started_ || !Vector3::ExactlyEquals(local, written_)) pose_ = local;
    const Vector3 target = parent->TransformPoint(pose_);
    if (!started_) {
        position_ = target;
        velocity_ = Vector3::Zero();
        target_ = target;
        started_ = true;
    }
    const float dt = Time::DeltaTime();
    if (dt > 0) {
        // Implicit Euler: stable at any stiffness and frame time. The drag works on the speed
        // relative to the pose's, so a steady carry leaves no lag.
        const Vector3 targetVelocity = (target - target_) / dt;
        const float k = stiffness;
        const float c = damping;
        velocity_ = (velocity_ + (target - position_) * (dt * k) + targetVelocity * (dt * c)) /
                    (1 + dt * c + dt * dt * k);
        position_ += velocity_ * dt;
        target_ = target;
    }
    written_ = parent->InverseTransformPoint(position_);
    bone.SetLocalPosition(written_);
}

}  // namespace engine
