#include "engine/physics/WorldState.h"

namespace engine::physics_detail {

void TrackedTransform::WorldPoseStale(Transform&) {
    state->dirty = true;
}

TrackedTransform& Track(WorldState& state, Transform& transform) {
    std::unique_ptr<TrackedTransform>& slot = state.tracked[&transform];
    if (!slot) {
        slot = std::make_unique<TrackedTransform>();
        slot->state = &state;
        slot->transform = &transform;
        transform.Watch(*slot);
    }
    return *slot;
}

void Untrack(WorldState& state, TrackedTransform& tracked) {
    if (tracked.body || !tracked.colliders.empty()) return;
    tracked.transform->Unwatch(tracked);
    state.tracked.erase(tracked.transform);
}

}  // namespace engine::physics_detail
