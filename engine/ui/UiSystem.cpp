/*
 * Keeps the enabled canvases in draw order, and uses that order both to build the draw list and to
 * find what lies under a point. A finger going down over a button records a press; the matching
 * lift removes it and clicks if the same button is still on top there. Presses hold a Ref to the
 * button, since it may be destroyed while the finger is down.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/touch/FingerSystem.h"
#include "engine/touch/Fingers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

// Register hands out a different number each time, so canvases with equal sortingOrder still have
// a definite order.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->EnableOrder() < b->EnableOrder();
}

}  // namespace

// Reaching the finger system first makes it (and the input system before it), so that this
// system's stages come after theirs in each frame.
UiSystem::UiSystem() {
    FingerSystem& fingers = Fingers::System();
    fingers.SetOverUiTest([this](Vector2 point) { return IsOverUi(point); });
    fingers.OnFingerDown().AddListener([this](Finger& finger) { OnFingerDown(finger); });
    fingers.OnFingerUp().AddListener([this](Finger& finger) { OnFingerUp(finger); });
    canvases_.reserve(8);
    presses_.reserve(12);
}

UiSystem& UiSystem::Get() {
    return Engine::Current().Service<UiSystem>();
}

bool UiSystem::IsPointerOverUi() {
    UiSystem& ui = Get();
    if (ui.IsOverUi(Input::PointerPosition())) return true;
    for (const Finger* finger : Fingers::All()) {
        if (finger->touching && ui.IsOverUi(finger->screenPosition)) return true;
    }
    return false;
}

std::uint64_t UiSystem::Register(Canvas& canvas) {
    canvases_.push_back(&canvas);
    // Counts up from 1 and never reuses a number, so a canvas registered again goes behind none of
    // its equals in sortingOrder: it draws last among them.
    return ++enables_;
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

const std::vector<Canvas*>& UiSystem::Canvases() {
    // Insertion sort: few canvases, mostly in order already, and no allocation.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        // With sorting orders 0, 2, 1 the last canvas swaps once with the 2 and stops at the 0.
        for (std::size_t j = i; j > 0 && DrawsBefore(canvases_[j], canvases_[j - 1]); --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
        }
    }
    return canvases_;
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) {
    Graphic* topmost = nullptr;
    for (Canvas* canvas : Canvases()) {
        const Vector2 point = canvas->ScreenToCanvas(screenPoint);
        canvas->ForEachGraphic([&](Graphic& graphic, const Rect& rect) {
            // Graphics are visited back to front, so each later hit replaces the earlier one and
            // the walk must run to its end.
            if (graphic.raycastTarget && rect.Contains(point)) topmost = &graphic;
        });
    }
    return topmost;
}

Button* UiSystem::ButtonAt(Vector2 screenPoint) {
    Graphic* hit = Raycast(screenPoint);
    // The topmost target decides alone: if neither it nor a parent has a Button, a button hidden
    // beneath it is not found.
    return hit ? hit->GetInParent<Button>() : nullptr;
}

void UiSystem::OnFingerDown(Finger& finger) {
    if (!finger.startedOverUi) return;
    Button* button = ButtonAt(finger.screenPosition);
    if (!button || !button->interactable || !button->IsActiveAndEnabled()) return;
    // A finger index holds at most one press, so a leftover from an earlier touch is dropped
    // first.
    std::erase_if(presses_, [&](const Press& p) { return p.finger == finger.index; });
    presses_.push_back(Press{finger.index, finger.press, button});
    button->SetPressed(true);
}

void UiSystem::OnFingerUp(Finger& finger) {
    for (std::size_t i = 0; i < presses_.size(); ++i) {
        // Both the finger index and its press number must match, so a lift cannot complete a press
        // from another touch of the same finger.
        if (presses_[i].finger != finger.index || presses_[i].press != finger.press) continue;
        Button* pressed = presses_[i].button.Get();
        // The entry is removed before the button is called, so code run by the click finds this
        // press already gone.
        presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!pressed) return;
        pressed->SetPressed(false);
        if (ButtonAt(finger.screenPosition) == pressed) pressed->Click();
        return;
    }
}

void UiSystem::BuildDrawList() {
    drawList_.Build(Canvases());
}

void UiSystem::UpdateCameras() {
    BuildDrawList();
}

}  // namespace engine::ui
