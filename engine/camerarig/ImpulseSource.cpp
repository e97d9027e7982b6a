/*
 * Hands impulses to the engine's ImpulseSystem, which plays them from then on. GenerateImpulse
 * goes through GenerateImpulseAt, so both share the duration check and the scaling by strength.
 */
#include "engine/camerarig/ImpulseSource.h"

#include "engine/camerarig/ImpulseSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(ImpulseSource, "ImpulseSource");
RB_REGISTER_METHOD(&ImpulseSource::GenerateImpulse, "ImpulseSource.GenerateImpulse");

void ImpulseSource::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("strength", strength);
    v.Field("duration", duration);
    v.Field("shape", shape);
    v.Field("defaultVelocity", defaultVelocity);
    v.Field("radius", radius);
}

void ImpulseSource::GenerateImpulse() {
    GenerateImpulseAt(GetTransform().Position(), defaultVelocity);
}

void ImpulseSource::GenerateImpulseAt(Vector3 position, Vector3 velocity) {
    // Written as a negated test so that NaN is refused too; SignalAt divides by the duration.
    if (!(duration > 0)) {
        Log::Warning("ImpulseSource on '" + Owner().Name() + "': duration must be above 0, is " +
                     std::to_string(duration) + "; no impulse");
        return;
    }
    // Strength is multiplied in now, so changing it later leaves running impulses as they are.
    Engine::Current().Service<ImpulseSystem>().Add(position, velocity * strength, duration, radius,
                                                   shape);
}

}  // namespace engine
