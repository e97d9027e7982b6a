/*
 * Moves the object to a shared pose by one of three routes: LateTick and PhysicsTick read the
 * value themselves, while event mode listens for writes. All of them end in the virtual OnChange,
 * so an override there covers every mode.
 */
#include "framework/camera/PositionAndRotationUpdaterBase.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Base {

RB_REGISTER_COMPONENT(Kelvo::Base::PositionAndRotationUpdaterBase,
                      "PositionAndRotationUpdaterBase");

void PositionAndRotationUpdaterBase::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("update", update);
    v.Field("positionAndRotation", positionAndRotation);
}

void PositionAndRotationUpdaterBase::OnCreate() {
    // Subscribing does not apply the pose already held; in event mode the object first moves at
    // the next write.
    if (update != UpdateType::EventUpdate || !positionAndRotation) return;
    subscribed_ = positionAndRotation;
    subscribed_->AddListener(
        PositionAndRotationValue::Listener::Bind<&PositionAndRotationUpdaterBase::ValueChanged>(
            this));
}

void PositionAndRotationUpdaterBase::LateTick() {
    // The mode is read on each tick, so switching between AfterFrame and PhysicsStep takes effect
    // while running.
    if (update == UpdateType::AfterFrame && positionAndRotation) {
        OnChange(positionAndRotation->Value());
    }
}

void PositionAndRotationUpdaterBase::PhysicsTick() {
    if (update == UpdateType::PhysicsStep && positionAndRotation) {
        OnChange(positionAndRotation->Value());
    }
}

void PositionAndRotationUpdaterBase::OnDestroy() {
    if (!subscribed_) return;
    // Removal goes through subscribed_, since positionAndRotation may point to another value by
    // now. The delegate must bind the same method and object as in OnCreate to be found.
    subscribed_->RemoveListener(
        PositionAndRotationValue::Listener::Bind<&PositionAndRotationUpdaterBase::ValueChanged>(
            this));
    subscribed_ = nullptr;
}

void PositionAndRotationUpdaterBase::OnChange(PositionAndRotation posAndRot) {
    GetTransform().SetPositionAndRotation(posAndRot.position, posAndRot.rotation);
}

void PositionAndRotationUpdaterBase::ValueChanged(const PositionAndRotation& posAndRot) {
    OnChange(posAndRot);
}

}  // namespace Kelvo::Base
