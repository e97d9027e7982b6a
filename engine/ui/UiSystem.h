#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"
#include "engine/touch/Finger.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

class Button;
class Canvas;
class Graphic;

/// The UI's service, one per engine (made by the first canvas enabled). It routes the fingers
/// to the UI at the input stage and builds the draw list in the camera stage.
///
/// Routing: it is made after the finger system and hears its OnFingerDown and OnFingerUp of
/// the same frame. The finger system asks it, as each finger goes down, whether a raycast target
/// is under the point, and marks the finger startedOverUi: the scene's finger handlers (a
/// SelectByFinger) ignore such a finger. A finger that goes down on a raycast target presses the
/// interactable Button on it or above it; the button clicks once if the finger lifts over it
/// again.
class UiSystem final : public EngineSystem {
public:
    UiSystem();

    /// The current engine's service; made on first use.
    static UiSystem& Get();
    /// Whether a raycast target of the UI is under the mouse pointer or any touching finger.
    static bool IsPointerOverUi();

    /// Live canvases in draw order: by sortingOrder, then in the order they were enabled.
    const std::vector<Canvas*>& Canvases();
    /// The topmost raycast target under a screen point: the last in draw order; else nullptr.
    Graphic* Raycast(Vector2 screenPoint);
    bool IsOverUi(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    const UiDrawList& DrawList() const { return drawList_; }
    /// Rebuilds the draw list now (the camera stage does it every frame).
    void BuildDrawList();

    void UpdateCameras() override;

    /// For canvases: returns the canvas's enable order.
    std::uint64_t Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    struct Press {
        int finger = -1;
        std::uint64_t press = 0;
        Ref<Button> button;
    };

    void OnFingerDown(Finger& finger);
    void OnFingerUp(Finger& finger);
    Button* ButtonAt(Vector2 screenPoint);

    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;
    UiDrawList drawList_;
    std::uint64_t enables_ = 0;
};

}  // namespace engine::ui
