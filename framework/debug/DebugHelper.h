#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/helpers/Box.h"

namespace Kelvo::Base {

/// Wire frames of oriented boxes and of a box cast's swept volume, drawn with the engine's
/// debug lines (kept in dev builds only), so that a box query can be seen.
class DebugHelper {
public:
    /// An oriented box in world space: its centre and the four front corners as offsets from
    /// it, already rotated. Unrotated, front is -z, top +y and left -x. Each back corner is the
    /// front corner diagonally opposite reflected through the centre, so it is never stored.
    class DebugBox {
    public:
        DebugBox(engine::Vector3 origin, engine::Vector3 halfExtents);
        DebugBox(engine::Vector3 origin, engine::Vector3 halfExtents,
                 engine::Quaternion orientation);

        /// Turns the box about its centre; turns add up.
        void Rotate(engine::Quaternion orientation);

        engine::Vector3 Origin() const { return origin_; }
        engine::Vector3 LocalFrontTopLeft() const { return localFrontTopLeft_; }
        engine::Vector3 LocalFrontTopRight() const { return localFrontTopRight_; }
        engine::Vector3 LocalFrontBottomLeft() const { return localFrontBottomLeft_; }
        engine::Vector3 LocalFrontBottomRight() const { return localFrontBottomRight_; }

        engine::Vector3 LocalBackTopLeft() const { return -localFrontBottomRight_; }
        engine::Vector3 LocalBackTopRight() const { return -localFrontBottomLeft_; }
        engine::Vector3 LocalBackBottomLeft() const { return -localFrontTopRight_; }
        engine::Vector3 LocalBackBottomRight() const { return -localFrontTopLeft_; }

        engine::Vector3 FrontTopLeft() const { return origin_ + localFrontTopLeft_; }
        engine::Vector3 FrontTopRight() const { return origin_ + localFrontTopRight_; }
        engine::Vector3 FrontBottomLeft() const { return origin_ + localFrontBottomLeft_; }
        engine::Vector3 FrontBottomRight() const { return origin_ + localFrontBottomRight_; }

        engine::Vector3 BackTopLeft() const { return origin_ - localFrontBottomRight_; }
        engine::Vector3 BackTopRight() const { return origin_ - localFrontBottomLeft_; }
        engine::Vector3 BackBottomLeft() const { return origin_ - localFrontTopRight_; }
        engine::Vector3 BackBottomRight() const { return origin_ - localFrontTopLeft_; }

    private:
        engine::Vector3 localFrontTopLeft_;
        engine::Vector3 localFrontTopRight_;
        engine::Vector3 localFrontBottomLeft_;
        engine::Vector3 localFrontBottomRight_;
        engine::Vector3 origin_;
    };

    /// The twelve edges of the box, front face, back face, then front to back.
    static void DrawBox(const Runtime::Math::Box& box, engine::Color color, float duration = 0,
                        bool depthTest = false);
    static void DrawBox(engine::Vector3 origin, engine::Vector3 halfExtents,
                        engine::Quaternion orientation, engine::Color color, float duration = 0,
                        bool depthTest = false);
    /// The box at the cast's start and at `distance` along `direction`, for one frame without
    /// depth testing, and eight depth-tested lines joining their corners (drawn first). A zero
    /// direction puts both boxes in one place.
    static void DrawBoxCastBox(engine::Vector3 origin, engine::Vector3 halfExtents,
                               engine::Quaternion orientation, engine::Vector3 direction,
                               float distance, engine::Color color);

private:
    static void DrawBox(const DebugBox& box, engine::Color color, float duration, bool depthTest);
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                  engine::Quaternion rotation);
};

}  // namespace Kelvo::Base
