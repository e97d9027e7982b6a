/*
 * Selects the object under a finger by casting a ray from a camera, holding one selection at a
 * time. While enabled it listens for presses and, if selectOnDown is set, selects with those that
 * did not start over the UI. Each cast ends in Replace, which swaps the old selection for the new.
 */
#include "engine/touch/SelectByFinger.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/touch/Fingers.h"
#include "engine/touch/SelectionRaycast.h"

namespace engine {

RB_REGISTER_COMPONENT(SelectByFinger, "SelectByFinger");

void SelectByFinger::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("camera", camera);
    v.Field("layerMask", layerMask);
    v.Field("maxDistance", maxDistance);
    v.Field("selectOnDown", selectOnDown);
}

void SelectByFinger::OnEnable() {
    // The handler captures this, so OnDisable has to drop the subscription.
    fingerDown_ = Fingers::SubscribeDown([this](Finger& finger) {
        if (selectOnDown && !finger.startedOverUi) Select(finger);
    });
}

void SelectByFinger::OnDisable() {
    fingerDown_.Reset();
}

Selectable* SelectByFinger::CurrentSelection() const {
    Selectable* selection = selection_.Get();
    // The object may have been deselected elsewhere since, so its own state decides.
    return selection && selection->IsSelected() ? selection : nullptr;
}

void SelectByFinger::Select(Finger& finger, Vector2 screenPoint) {
    Camera* from = camera ? camera.Get() : Camera::Main();
    // Without a camera the earlier selection stays as it was.
    if (!from) {
        Log::Warning("SelectByFinger on '" + Owner().Name() + "': no camera to select through");
        return;
    }
    const Ray ray = from->ScreenPointToRay(Vector3(screenPoint));
    // Zero or less means the depth between the clip planes: near 1 and far 1000 give 999.
    const float distance = maxDistance > 0 ? maxDistance : from->farClipPlane - from->nearClipPlane;
    SceneObject* hit = detail::RaycastClosestObject(ray, distance, layerMask);
    // A miss, or a hit with no Selectable on it or its parents, passes nullptr and so clears the
    // selection.
    Replace(hit ? hit->GetInParent<Selectable>() : nullptr, finger);
}

void SelectByFinger::Replace(Selectable* next, Finger& finger) {
    Selectable* previous = selection_.Get();
    // Choosing the same object again skips the deselection but still passes it the new finger.
    if (previous && previous != next) previous->Deselect();
    selection_ = next;
    if (next) next->Select(finger);
}

}  // namespace engine
