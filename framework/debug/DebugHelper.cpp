/*
 * Turns box descriptions into line segments for the engine's debug lines. The public DrawBox
 * overloads build a DebugBox and hand it to the private one, which emits the edges; DrawBoxCastBox
 * builds two such boxes and joins them. Corners are kept relative to the centre, so rotation and
 * placement stay separate steps.
 */
#include "framework/debug/DebugHelper.h"

#include "engine/render/DebugLines.h"

namespace Kelvo::Base {

using engine::Color;
using engine::DebugLines;
using engine::Quaternion;
using engine::Vector3;

// Half extents (1, 2, 3) give a front top left offset of (-1, 2, -3). With the origin at (10, 0,
// 0), BackBottomRight subtracts that offset and yields (11, -2, 3).
DebugHelper::DebugBox::DebugBox(Vector3 origin, Vector3 halfExtents)
    : localFrontTopLeft_(-halfExtents.x, halfExtents.y, -halfExtents.z),
      localFrontTopRight_(halfExtents.x, halfExtents.y, -halfExtents.z),
      localFrontBottomLeft_(-halfExtents.x, -halfExtents.y, -halfExtents.z),
      localFrontBottomRight_(halfExtents.x, -halfExtents.y, -halfExtents.z),
      origin_(origin) {}

DebugHelper::DebugBox::DebugBox(Vector3 origin, Vector3 halfExtents, Quaternion orientation)
    : DebugBox(origin, halfExtents) {
    // The delegated constructor has already set the unrotated corners, which Rotate needs as its
    // starting point.
    Rotate(orientation);
}

// The pivot is zero because the corners are offsets from the centre; origin_ is left alone.
// Turning the four front corners is enough, since the back ones are derived by negating them.
void DebugHelper::DebugBox::Rotate(Quaternion orientation) {
    localFrontTopLeft_ = RotatePointAroundPivot(localFrontTopLeft_, Vector3::Zero(), orientation);
    localFrontTopRight_ = RotatePointAroundPivot(localFrontTopRight_, Vector3::Zero(), orientation);
    localFrontBottomLeft_ =
        RotatePointAroundPivot(localFrontBottomLeft_, Vector3::Zero(), orientation);
    localFrontBottomRight_ =
        RotatePointAroundPivot(localFrontBottomRight_, Vector3::Zero(), orientation);
}

void DebugHelper::DrawBox(const Runtime::Math::Box& box, Color color, float duration,
                          bool depthTest) {
    DrawBox(DebugBox(box.center, box.halfExtents, box.rotation), color, duration, depthTest);
}

void DebugHelper::DrawBox(Vector3 origin, Vector3 halfExtents, Quaternion orientation, Color color,
                          float duration, bool depthTest) {
    DrawBox(DebugBox(origin, halfExtents, orientation), color, duration, depthTest);
}

void DebugHelper::DrawBoxCastBox(Vector3 origin, Vector3 halfExtents, Quaternion orientation,
                                 Vector3 direction, float distance, Color color) {
    // Normalised so that distance is the real length of the sweep: direction (0, 0, 5) with
    // distance 2 moves the box by 2, not 10.
    const Vector3 d = direction.Normalized();
    const DebugBox start(origin, halfExtents, orientation);
    const DebugBox end(origin + d * distance, halfExtents, orientation);

    DebugLines::Add(start.BackBottomLeft(), end.BackBottomLeft(), color);
    DebugLines::Add(start.BackBottomRight(), end.BackBottomRight(), color);
    DebugLines::Add(start.BackTopLeft(), end.BackTopLeft(), color);
    DebugLines::Add(start.BackTopRight(), end.BackTopRight(), color);
    DebugLines::Add(start.FrontTopLeft(), end.FrontTopLeft(), color);
    DebugLines::Add(start.FrontTopRight(), end.FrontTopRight(), color);
    DebugLines::Add(start.FrontBottomLeft(), end.FrontBottomLeft(), color);
    DebugLines::Add(start.FrontBottomRight(), end.FrontBottomRight(), color);

    DrawBox(start, color, 0, false);
    DrawBox(end, color, 0, false);
}

void DebugHelper::DrawBox(const DebugBox& box, Color color, float duration, bool depthTest) {
    auto line = [&](Vector3 from, Vector3 to) {
        DebugLines::Add(from, to, color, duration, depthTest);
    };
    line(box.FrontTopLeft(), box.FrontTopRight());
    line(box.FrontTopRight(), box.FrontBottomRight());
    line(box.FrontBottomRight(), box.FrontBottomLeft());
    line(box.FrontBottomLeft(), box.FrontTopLeft());

    line(box.BackTopLeft(), box.BackTopRight());
    line(box.BackTopRight(), box.BackBottomRight());
    line(box.BackBottomRight(), box.BackBottomLeft());
    line(box.BackBottomLeft(), box.BackTopLeft());

    line(box.FrontTopLeft(), box.BackTopLeft());
    line(box.FrontTopRight(), box.BackTopRight());
    line(box.FrontBottomRight(), box.BackBottomRight());
    line(box.FrontBottomLeft(), box.BackBottomLeft());
}

// A quaternion turns about the zero point, so the pivot is subtracted first and added back
// afterwards. Point (2, 0, 0) turned 180 degrees about y around pivot (1, 0, 0) becomes (0, 0, 0).
Vector3 DebugHelper::RotatePointAroundPivot(Vector3 point, Vector3 pivot, Quaternion rotation) {
    return pivot + rotation * (point - pivot);
}

}  // namespace Kelvo::Base
