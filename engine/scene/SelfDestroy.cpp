#include "engine/scene/SelfDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

RB_REGISTER_COMPONENT(SelfDestroy, "SelfDestroy");
RB_REGISTER_METHOD(&SelfDestroy::DestroyNow, "SelfDestroy.DestroyNow");

// Clip events and data-bound listeners may also end or hide the object they run on without a
// component for it: "SceneObject.Destroy" and "SceneObject.SetActive".
RB_REGISTER_METHOD(&SceneObject::SetActive, "SceneObject.SetActive");

namespace {

bool RegisterDestroyOfSceneObject() {
    return TypeRegistry::Instance().RegisterMethod(BindableMethod{
        "SceneObject.Destroy", BindingArgumentKind::None,
        [](Object& object) -> Object* { return dynamic_cast<SceneObject*>(&object); },
        [](Object& target, const BindingArgument&) { Destroy(static_cast<SceneObject&>(target)); },
        nullptr, nullptr});
}

[[maybe_unused]] const bool destroyOfSceneObjectRegistered = RegisterDestroyOfSceneObject();

// Sums of frame times miss round numbers by a few ulps: 30 frames of 1/60 s make 0.5 s.
constexpr double kCloseEnough = 1e-6;

}  // namespace

void SelfDestroy::Fields(FieldVisitor& visitor) {
    Component::Fields(visitor);
    visitor.Field("delay", delay);
}

void SelfDestroy::OnCreate() {
    bornAt_ = Time::TimeSinceStartAsDouble();
}

void SelfDestroy::Tick() {
    if (!(delay > 0) || Owner().IsDestroying()) return;
    if (Time::TimeSinceStartAsDouble() - bornAt_ + kCloseEnough >= static_cast<double>(delay)) {
        DestroyNow();
    }
}

void SelfDestroy::DestroyNow() {
    Destroy(Owner());
}

}  // namespace engine
