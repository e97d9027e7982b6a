/*
 * Narrows the current fingers to those a gesture may use. Conditions on the whole set, such as
 * held mouse buttons or a lost selectable, are tested first and end the query with an empty
 * result; then each finger is tested alone, and the survivors are counted last. Manually added
 * fingers are remembered together with their press number.
 */
#include "engine/touch/FingerFilter.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/touch/Fingers.h"
#include "engine/touch/Selectable.h"

namespace engine {

void FingerFilter::Fields(FieldVisitor& v) {
    v.Field("filter", filter);
    v.Field("ignoreStartedOverGui", ignoreStartedOverGui);
    v.Field("requiredFingerCount", requiredFingerCount);
    v.Field("requiredMouseButtons", requiredMouseButtons);
    v.Field("requiredSelectable", requiredSelectable);
}

bool FingerFilter::Considered(const Finger& finger) const {
    if (filter == FingerFilterMode::AllFingers) return true;
    // Finger objects are reused from press to press, so the pointer alone would also match a later
    // touch; an entry whose press is over simply stops matching.
    return std::any_of(added_.begin(), added_.end(), [&finger](const FingerPress& f) {
        return f.finger == &finger && f.press == finger.press;
    });
}

void FingerFilter::GetFingers(std::vector<Finger*>& out) const {
    out.clear();
    const InputSystem& input = Input::System();
    // A mask of 5 needs buttons 0 and 2 held together.
    for (int button = 0; button < InputSystem::kMouseButtons; ++button) {
        if ((requiredMouseButtons & (1 << button)) && !input.MouseButton(button)) return;
    }
    // A required selectable that was set and is gone lets nothing through, not everything.
    const Selectable* required = requiredSelectable.Get();
    // A non-zero generation marks a reference that was once set.
    if (!required && requiredSelectable.Handle().generation != 0) return;

    for (Finger* finger : Fingers::All()) {
        if (!finger->IsActive() || !Considered(*finger)) continue;
        if (ignoreStartedOverGui && finger->startedOverUi) continue;
        if (required && !required->IsSelectedBy(*finger)) continue;
        out.push_back(finger);
    }
    // Counted after the other tests, so a finger left out for starting over the UI does not count
    // towards the number.
    if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) {
        out.clear();
    }
}

void FingerFilter::RequireSelectable(SceneObject& object) {
    if (!requiredSelectable) requiredSelectable = object.GetInParent<Selectable>();
}

void FingerFilter::AddFinger(Finger& finger) {
    // Dropping the old entry first keeps one per finger, holding its current press.
    RemoveFinger(finger);
    added_.push_back({&finger, finger.press});
}

void FingerFilter::RemoveFinger(const Finger& finger) {
    std::erase_if(added_, [&finger](const FingerPress& f) { return f.finger == &finger; });
}

}  // namespace engine
