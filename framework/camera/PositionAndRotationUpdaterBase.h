#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "framework/core/PositionAndRotation.h"
#include "framework/core/ValueAssets.h"

namespace Kelvo::Base {

/// Copies a pose published in a PositionAndRotationValue onto its own object, after every
/// frame, every physics step, or whenever the value is set.
class PositionAndRotationUpdaterBase : public engine::Component {
public:
    enum class UpdateType {
        AfterFrame = 0,
        PhysicsStep = 1,
        /// Each write of the value; a silent write does not count.
        EventUpdate = 2,
    };

    UpdateType update = UpdateType::AfterFrame;
    /// The published pose.
    engine::Ref<PositionAndRotationValue> positionAndRotation;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void LateTick() override;
    void PhysicsTick() override;
    void OnDestroy() override;

protected:
    /// Sets the object's world position and rotation from the pose.
    virtual void OnChange(PositionAndRotation posAndRot);

private:
    void ValueChanged(const PositionAndRotation& posAndRot);

    // The value subscribed at creation; a later change of `update` does not move it.
    engine::Ref<PositionAndRotationValue> subscribed_;
};

}  // namespace Kelvo::Base

template <>
struct engine::EnumNames<Kelvo::Base::PositionAndRotationUpdaterBase::UpdateType> {
    using UpdateType = Kelvo::Base::PositionAndRotationUpdaterBase::UpdateType;
    static constexpr engine::EnumName<UpdateType> values[] = {
        {"AfterFrame", UpdateType::AfterFrame},
        {"PhysicsStep", UpdateType::PhysicsStep},
        {"EventUpdate", UpdateType::EventUpdate}};
};
