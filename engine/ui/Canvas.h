#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class UiSystem;

/// The root of a UI tree: its descendants with a RectTransform are laid out in canvas pixels
/// and drawn over the scene, through `renderCamera` at `planeDistance` or, without a camera, in
/// pure screen space.
///
/// Canvas pixels have the origin at the bottom-left corner, y up, like screen pixels. The canvas
/// is ScaleFactor() screen pixels per canvas pixel, where the scale blends the width ratio and
/// the height ratio (screen over reference) in log space:
///   scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
/// so 0 keeps the reference width across the screen, 1 keeps the reference height.
class Canvas : public Component {
public:
    /// The camera the canvas faces; none: an overlay in screen pixels.
    Ref<Camera> renderCamera;
    /// How far in front of the camera the canvas plane is, in world units.
    float planeDistance = 100;
    Vector2 referenceResolution{1080, 1920};
    /// 0: match the width, 1: match the height; between, a blend in log space.
    float matchWidthOrHeight = 0;
    /// Canvases draw in increasing order, and the higher one takes the pointer first.
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Size in pixels of what the canvas covers: its camera's target, else the screen.
    Vector2 ScreenSize() const;
    /// Screen pixels per canvas pixel.
    float ScaleFactor() const;
    /// The whole canvas in canvas pixels: from (0, 0) to ScreenSize() / ScaleFactor().
    Rect CanvasRect() const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * ScaleFactor(); }
    Vector2 ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / ScaleFactor(); }
    /// A screen point on the canvas plane in world space (overlay: x, y in pixels, z = 0).
    Vector3 ScreenToWorld(Vector2 screenPoint) const;

    /// The order this canvas was enabled in among the live ones; breaks sortingOrder ties.
    std::uint64_t EnableOrder() const { return enableOrder_; }

    /// Calls f(Graphic&, const Rect& canvasRect) on each active and enabled graphic of the
    /// canvas in draw order: depth-first, an object before its children. An inactive object
    /// hides its subtree; a canvas nested inside draws on its own.
    template <class F>
    void ForEachGraphic(F&& f) const {
        Visit(Owner(), CanvasRect(), f);
    }

private:
    template <class F>
    static void Visit(SceneObject& object, const Rect& rect, F& f) {
        if (Graphic* graphic = object.Get<Graphic>(); graphic && graphic->IsActiveAndEnabled()) {
            f(*graphic, rect);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            SceneObject& child = object.Child(i);
            if (!child.ActiveSelf() || child.Get<Canvas>()) continue;
            const RectTransform* layout = child.Get<RectTransform>();
            Visit(child, layout ? layout->RectIn(rect) : rect, f);
        }
    }

    UiSystem* system_ = nullptr;
    std::uint64_t enableOrder_ = 0;
};

}  // namespace engine::ui
