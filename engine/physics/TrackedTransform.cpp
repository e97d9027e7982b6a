/*
 * Keeps one watching record per transform and queues it once when its pose goes stale. queuedAt
 * holds the record's index in the moved list, which both stops duplicates and lets Untrack find
 * the slot.
 */
#include "engine/physics/WorldState.h"

namespace engine::physics_detail {

void TrackedTransform::WorldPoseStale(Transform&) {
    if (queuedAt != kNotQueued) return;
    queuedAt = state->moved.size();
    state->moved.push_back(this);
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
    const Transform* transform = tracked.transform;
    tracked.transform->Unwatch(tracked);
    // The slot is emptied, not erased: with three records queued, removing the one at 1 must leave
    // the third at index 2, where its queuedAt points.
    if (tracked.queuedAt != TrackedTransform::kNotQueued) state.moved[tracked.queuedAt] = nullptr;
    // The key is a copy: erasing frees the record that holds the transform's address.
    state.tracked.erase(transform);
}

}  // namespace engine::physics_detail
