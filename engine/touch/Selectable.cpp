/*
 * Tracks which components are selected and which finger presses selected them. Both ways to select
 * end in the same no-argument step, which sets the flag and joins one process-wide list before
 * listeners are told. Deselecting, also through disabling, undoes this in the same order, so a
 * listener sees the state already changed.
 */
#include "engine/touch/Selectable.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

std::vector<Selectable*>& Selections() {
    static std::vector<Selectable*> selections;
    return selections;
}

}  // namespace

RB_REGISTER_COMPONENT(Selectable, "Selectable");
// Select is overloaded, so the cast picks the version without a finger.
RB_REGISTER_METHOD(static_cast<void (Selectable::*)()>(&Selectable::Select), "Selectable.Select");
RB_REGISTER_METHOD(&Selectable::Deselect, "Selectable.Deselect");

void Selectable::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("onSelected", onSelected);
    v.Field("onDeselected", onDeselected);
}

void Selectable::OnDisable() {
    Deselect();
}

void Selectable::Select() {
    if (selected_ || !IsActiveAndEnabled()) return;
    selected_ = true;
    Selections().push_back(this);
    onSelected.Invoke(*this);
}

void Selectable::Select(Finger& finger) {
    if (!IsActiveAndEnabled()) return;
    if (!IsSelectedBy(finger)) {
        // The finger may still have an entry from an earlier press. Dropping it first keeps at
        // most one entry per finger.
        std::erase_if(fingers_, [&finger](const FingerPress& f) { return f.finger == &finger; });
        fingers_.push_back({&finger, finger.press});
    }
    Select();
}

void Selectable::Deselect() {
    fingers_.clear();
    if (!selected_) return;
    selected_ = false;
    std::erase(Selections(), this);
    onDeselected.Invoke(*this);
}

bool Selectable::IsSelectedBy(const Finger& finger) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&finger](const FingerPress& f) {
        return f.finger == &finger && f.press == finger.press;
    });
}

void Selectable::GetSelectingFingers(std::vector<Finger*>& out) const {
    out.clear();
    for (const FingerPress& f : fingers_) {
        // Entries outlive the touch, so a finger that lifted or was pressed again is filtered out
        // here.
        if (f.press == f.finger->press && f.finger->IsActive()) out.push_back(f.finger);
    }
}

const std::vector<Selectable*>& Selectable::CurrentSelections() {
    return Selections();
}

}  // namespace engine
