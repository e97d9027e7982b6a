#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"

namespace Kelvo::Base::Runtime::Math {

/// Snapping to steps and angle helpers. The snapping functions divide by the step first and
/// multiply after; ties round to the even multiple. A step of 0 leaves a float unchanged and
/// gives 0 for the integer forms; integer results saturate at the int range.
class MiscMath {
public:
    MiscMath() = delete;

    static float RoundTo(float f, float roundTo);
    static int RoundToInt(float f, int roundTo);
    static float FloorTo(float f, float floorTo);
    static int FloorToInt(float f, int floorTo);
    static float CeilTo(float f, float ceilTo);
    static int CeilToInt(float f, int ceilTo);

    /// angle - 360 above 180; anything else unchanged.
    static float GetShortAngle(float angle);
    /// The turn about z that keeps forward on +z and brings +y onto direction; identity for a
    /// zero direction.
    static engine::Quaternion LookRotation2D(engine::Vector2 direction);
};

}  // namespace Kelvo::Base::Runtime::Math
