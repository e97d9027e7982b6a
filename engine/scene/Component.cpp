/*
 * Connects a component to its owner and to the current engine. Enabling and routines are passed on
 * to the engine, while Fields is the single list of data that CopyFrom walks to copy a component.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation or on an inactive object only the flag changes, and no hook runs here.
    if (!created_ || !owner_->ActiveInHierarchy()) return;
    if (enabled) {
        Engine::Current().EnableComponent(*this);
    } else {
        Engine::Current().DisableComponent(*this);
    }
}

void Component::Fields(FieldVisitor& visitor) {
    visitor.Field("enabled", enabled_);
}

void Component::CopyFrom(const Component& original, const CloneMap& map) {
    // The map lends one buffer to every component of the tree; a copy nested in this one finds
    // it taken and makes its own.
    std::vector<const void*> fields;
    fields.swap(map.fieldScratch_);
    fields.clear();
    // The first walk collects the original's field addresses, the second pairs them with this
    // object's fields. Both must therefore declare the same fields in the same order.
    FieldVisitor collect(fields);
    const_cast<Component&>(original).Fields(collect);
    FieldVisitor copy(fields, map);
    Fields(copy);
    fields.swap(map.fieldScratch_);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!live_ || owner_->IsDestroying()) {
        Log::Warning("a routine cannot start on '" + owner_->Name() +
                     "': its component is not active and enabled");
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    // TryCurrent makes stopping a no-op when there is no engine.
    if (Engine* engine = Engine::TryCurrent()) engine->Routines().Stop(*this, id);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::TryCurrent()) engine->Routines().StopAll(*this);
}

}  // namespace engine
