/*
 * Computes an element's rect from its anchors, pivot, offset and size, and solves the same
 * equations backwards to place it at a given point. CanvasRect and ParentRect call each other up
 * the hierarchy until they reach a canvas, whose rect starts the chain. Nothing is cached, so a
 * change to an ancestor shows in the next query. Layout stays in canvas pixels; the canvas's scale
 * is applied when converting to or from the screen.
 */
#include "engine/ui/RectTransform.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(RectTransform, "RectTransform");

void RectTransform::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

Canvas* RectTransform::GetCanvas() const {
    return Owner().GetInParent<Canvas>(true);
}

Rect RectTransform::AnchorRect(const Rect& parentRect) const {
    const Vector2 origin = parentRect.Position();
    const Vector2 parentSize = parentRect.Size();
    const Vector2 low = origin + anchorMin * parentSize;
    const Vector2 high = origin + anchorMax * parentSize;
    return {low, high - low};
}

// In a 1000x500 parent at the origin, anchors (0, 0.5) and (1, 0.5) span 1000x0 at (0, 250). With
// sizeDelta (-40, 100), a centred pivot and no offset, the size is 960x100, the pivot point (500,
// 250) and the rect starts at (20, 200).
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Rect anchors = AnchorRect(parentRect);
    const Vector2 size = anchors.Size() + sizeDelta;
    const Vector2 pivotPoint = anchors.Position() + anchors.Size() * pivot + anchoredPosition;
    return {pivotPoint - pivot * size, size};
}

Rect RectTransform::ParentRect() const {
    // As the canvas lays out: objects without a RectTransform pass their parent's rect on.
    for (const SceneObject* above = Owner().Parent(); above; above = above->Parent()) {
        // The canvas is tested before the RectTransform, since an object with both counts as the
        // whole canvas.
        if (const Canvas* canvas = above->Get<Canvas>()) return canvas->CanvasRect();
        if (const RectTransform* layout = above->Get<RectTransform>()) return layout->CanvasRect();
    }
    // Without a canvas or RectTransform above, the parent is a default Rect.
    return Rect();
}

Rect RectTransform::CanvasRect() const {
    // The canvas's own object is the root of the layout: its rect is the whole canvas.
    if (const Canvas* canvas = Owner().Get<Canvas>()) return canvas->CanvasRect();
    return RectIn(ParentRect());
}

Rect RectTransform::ScreenRect() const {
    const Rect rect = CanvasRect();
    const Canvas* canvas = GetCanvas();
    // Without a canvas, canvas pixels are taken as screen pixels.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {rect.Position() * scale, rect.Size() * scale};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    const Rect rect = ScreenRect();
    const Vector2 screen[4] = {{rect.XMin(), rect.YMin()},
                               {rect.XMin(), rect.YMax()},
                               {rect.XMax(), rect.YMax()},
                               {rect.XMax(), rect.YMin()}};
    const Canvas* canvas = GetCanvas();
    for (int i = 0; i < 4; ++i) {
        corners[i] =
            canvas ? canvas->ScreenToWorld(screen[i]) : Vector3(screen[i].x, screen[i].y, 0);
    }
}

void RectTransform::PlaceAtScreenPoint(Vector2 screenPoint) {
    const Canvas* canvas = GetCanvas();
    const Vector2 canvasPoint = canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
    const Rect anchors = AnchorRect(ParentRect());
    // RectIn's pivot point solved for anchoredPosition; sizeDelta plays no part in it. In a
    // 1000x2000 parent at the origin with centred anchors and scale 2, screen point (1400, 1800)
    // is canvas point (700, 900), giving (200, -100).
    anchoredPosition = canvasPoint - (anchors.Position() + anchors.Size() * pivot);
}

bool RectTransform::PlaceAtWorldPoint(Vector3 worldPoint, const Camera& camera) {
    const Vector3 screen = camera.WorldToScreenPoint(worldPoint);
    // A point behind the camera still projects to some x and y, so the depth decides. The negated
    // test rejects NaN as well.
    if (!(screen.z > 0)) return false;
    PlaceAtScreenPoint({screen.x, screen.y});
    return true;
}

bool RectTransform::PlaceAtWorldPoint(Vector3 worldPoint) {
    const Canvas* canvas = GetCanvas();
    if (const Camera* camera = canvas ? canvas->renderCamera.Get() : nullptr) {
        return PlaceAtWorldPoint(worldPoint, *camera);
    }
    PlaceAtScreenPoint({worldPoint.x, worldPoint.y});
    return true;
}

void RectTransform::SetAnchored(Vector2 anchor, Vector2 size, Vector2 position) {
    // Equal anchors span nothing, so sizeDelta becomes the full size. The pivot is kept, and
    // position refers to it.
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetStretched(Vector2 insetMin, Vector2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With insets (10, 20) and (30, 40), sizeDelta is (-40, -60) and the offset (-10, -10). In a
    // 100x100 parent that gives a 60x40 rect at (10, 20), leaving 30 and 40 at the far sides. The
    // offset formula relies on the centred pivot set above.
    sizeDelta = Vector2(0, 0) - insetMin - insetMax;
    anchoredPosition = (insetMin - insetMax) * 0.5f;
}

}  // namespace engine::ui
