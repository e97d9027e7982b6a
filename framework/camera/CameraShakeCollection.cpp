/*
 * Registers the shake list as an asset type and names the fields through which the list and each
 * shake's settings are visited.
 */
#include "framework/camera/CameraShakeCollection.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Base {

RB_REGISTER_ASSET(Kelvo::Base::CameraShakeCollection, "CameraShakeCollection");

// These strings are the field names the visitor sees, so they must match the stored data.
void ShakeConfig::Fields(engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("fullDuration", fullDuration);
    v.Field("fullStrength", fullStrength);
    v.Field("vibrato", vibrato);
    v.Field("randomness", randomness);
    v.Field("fadeOut", fadeOut);
}

void CameraShakeCollection::Fields(engine::FieldVisitor& v) {
    v.Field("shakes", shakes);
}

}  // namespace Kelvo::Base
