#pragma once

#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Singleton.h"
#include "framework/ui/BasePanel.h"
#include "framework/ui/UiElementsCollection.h"

namespace Kelvo::Base {

/// Owns the game's screens, on the object that carries the UI canvas. Each screen is built from
/// its template in `uiElements` the first time it is asked for, as a child of the manager (so it
/// survives scene loads with it), and is reused from then on. Panels take turns, one current at
/// a time; overlays are shown and hidden on their own, drawn above the panels. A panel and an
/// overlay of one class are two separate instances.
class UiManager : public Singleton<UiManager> {
public:
    /// The screen templates; none: every show logs that its screen is not in the list.
    engine::Ref<UiElementsCollection> uiElements;

    void Fields(engine::FieldVisitor& v) override;
    void Begin() override;

    engine::ui::Canvas* Canvas() const { return canvas.Get(); }
    /// The camera the canvas is drawn through; nullptr for a screen-space canvas.
    engine::Camera* Camera() const;
    /// The canvas size in canvas pixels, taken when the manager started.
    engine::Vector2 CanvasSize() const { return canvasSize; }
    /// Through the canvas object's world position, facing its forward direction (a zero normal
    /// when that direction is degenerate).
    engine::Plane CanvasPlane() const;

    /// Hides the current panel (also when it is this one), shows this one and makes it current,
    /// drawn behind every overlay. nullptr (logged) when the list has no T.
    template <class T>
    T* ShowPanel();
    void HidePanel();
    /// Shows the overlay; the current panel and the draw order are left alone. nullptr (logged)
    /// when the list has no T.
    template <class T>
    T* ShowOverlay();
    /// Does nothing for an overlay never shown, as do the other overlay operations.
    template <class T>
    void HideOverlay();
    /// Only an instance this manager made as an overlay is hidden.
    void HideOverlay(BasePanel* overlay);
    void HideAllOverlays();
    /// Draws the overlay above all its siblings.
    template <class T>
    void PushOverlayToFront();
    void PushOverlayToFront(BasePanel* overlay);
    template <class T>
    T* GetOverlay() const;
    /// The overlay's own active flag, whatever its parents'.
    template <class T>
    bool IsOverlayActive() const;
    BasePanel* GetCurrentPanel() const;
    /// The current panel if it is a T or derives from T.
    template <class T>
    T* GetCurrentPanelAs() const;
    /// True only when the current panel is exactly a T (a subclass does not count); `panel` is
    /// set in every case.
    template <class T>
    bool TryGetCurrentPanel(T*& panel) const;

protected:
    void OnAwake() override;

private:
    using ScreenMap = std::unordered_map<std::type_index, engine::Ref<BasePanel>>;

    /// The screen of this class in `map`, built from its template when there is none (or the one
    /// there was destroyed); nullptr after logging when the list has no such template.
    BasePanel* GetOrCreate(ScreenMap& map, const std::type_info& type);
    BasePanel* ShowPanelOf(const std::type_info& type);
    BasePanel* ShowOverlayOf(const std::type_info& type);
    BasePanel* FindOverlay(const std::type_info& type) const;
    void TakeCanvas();
    void ReadTemplates();

    std::unordered_map<std::type_index, engine::Ref<engine::SceneObject>> panelTemplates;
    ScreenMap panels;
    ScreenMap overlays;
    engine::Ref<BasePanel> currentPanel;
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Vector2 canvasSize;
    engine::Ref<engine::ui::RectTransform> canvasRect;
};

template <class T>
T* UiManager::ShowPanel() {
    static_assert(std::is_base_of_v<BasePanel, T>, "screens derive from BasePanel");
    return dynamic_cast<T*>(ShowPanelOf(typeid(T)));
}

template <class T>
T* UiManager::ShowOverlay() {
    static_assert(std::is_base_of_v<BasePanel, T>, "screens derive from BasePanel");
    return dynamic_cast<T*>(ShowOverlayOf(typeid(T)));
}

template <class T>
void UiManager::HideOverlay() {
    if (BasePanel* overlay = FindOverlay(typeid(T))) overlay->Hide();
}

template <class T>
void UiManager::PushOverlayToFront() {
    PushOverlayToFront(FindOverlay(typeid(T)));
}

template <class T>
T* UiManager::GetOverlay() const {
    return dynamic_cast<T*>(FindOverlay(typeid(T)));
}

template <class T>
bool UiManager::IsOverlayActive() const {
    const BasePanel* overlay = FindOverlay(typeid(T));
    return overlay && overlay->Owner().ActiveSelf();
}

template <class T>
T* UiManager::GetCurrentPanelAs() const {
    return dynamic_cast<T*>(GetCurrentPanel());
}

template <class T>
bool UiManager::TryGetCurrentPanel(T*& panel) const {
    BasePanel* current = GetCurrentPanel();
    panel = current && typeid(*current) == typeid(T) ? static_cast<T*>(current) : nullptr;
    return panel != nullptr;
}

}  // namespace Kelvo::Base
