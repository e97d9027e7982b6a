#pragma once

#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;

/// Places a UI element inside its parent's rect (the nearest parent with a RectTransform, or
/// the canvas; objects between without one pass the rect on). Anchors are fractions of the parent
/// rect; when the two anchors of an axis differ the element stretches with the parent on that axis,
/// sizeDelta then being how much bigger than the anchored span it is. The pivot is the point of the
/// element, as a fraction of its size, that sits at the anchors (their pivot-weighted blend) plus
/// anchoredPosition. All in canvas pixels; the object's Transform is not used for layout.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    void Fields(FieldVisitor& v) override;

    /// The canvas this element is laid out on (nearest up the hierarchy); nullptr when none.
    Canvas* GetCanvas() const;
    /// This element's rect inside a parent rect, both in canvas pixels.
    Rect RectIn(const Rect& parentRect) const;
    /// The rect of the parent this element is laid out in, in canvas pixels.
    Rect ParentRect() const;
    /// This element's rect in canvas pixels (origin at the canvas's bottom-left corner); the
    /// whole canvas on the canvas's own object.
    Rect CanvasRect() const;
    /// This element's rect in screen pixels (origin bottom-left, y up).
    Rect ScreenRect() const;
    /// The corners bottom-left, top-left, top-right, bottom-right: on the canvas plane seen
    /// through the canvas camera, or screen pixels (z = 0) for an overlay canvas.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;

    /// Moves the element, through anchoredPosition, so that its pivot lies under a screen point
    /// (pixels, origin bottom-left): the canvas's scale and the parent's anchors are taken into
    /// account. It stays there relative to its parent, not to the screen. No effect on the
    /// canvas's own object, which always covers the canvas.
    void PlaceAtScreenPoint(Vector2 screenPoint);
    /// Places the pivot over a world point as the camera sees it (a marker over a soldier,
    /// through the scene's camera). False, and the element left where it was, for a point that
    /// is not in front of the camera.
    bool PlaceAtWorldPoint(Vector3 worldPoint, const Camera& camera);
    /// Places the pivot at a point on the canvas's plane in world space (what
    /// Canvas::ScreenToWorld gives), through the canvas's camera; for an overlay canvas x and y
    /// are screen pixels. False as above.
    bool PlaceAtWorldPoint(Vector3 worldPoint);

    /// Anchors both to one point and sets the size: a fixed-size element.
    void SetAnchored(Vector2 anchor, Vector2 size, Vector2 position = {});
    /// Anchors to the parent's corners with insets: the element stretches with its parent.
    void SetStretched(Vector2 insetMin = {}, Vector2 insetMax = {});

private:
    /// The span between the anchors inside a parent rect.
    Rect AnchorRect(const Rect& parentRect) const;
};

}  // namespace engine::ui
