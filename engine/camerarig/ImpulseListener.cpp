/*
 * Scales the summed shake that ImpulseSystem reports at a point by this component's gain, so 0
 * mutes it and a negative gain reverses its direction.
 */
#include "engine/camerarig/ImpulseListener.h"

#include "engine/camerarig/ImpulseSystem.h"
#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

RB_REGISTER_COMPONENT(ImpulseListener, "ImpulseListener");

void ImpulseListener::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("gain", gain);
}

Vector3 ImpulseListener::Offset(Vector3 point) const {
    return Engine::Current().Service<ImpulseSystem>().SignalAt(point) * gain;
}

}  // namespace engine
