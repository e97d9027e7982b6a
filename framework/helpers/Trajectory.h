#pragma once

#include "engine/math/Vector3.h"

/// Ballistic arcs at a fixed speed across the ground towards a target moving at constant
/// velocity. Pure functions; the caller flies the projectile by integrating the returned
/// velocity and a downward acceleration of `gravity`.
class trj {
public:
    trj() = delete;

    /// True when -1e-9 < d < 1e-9.
    static bool IsZero(double d);

    /// Real roots of c0*t^2 + c1*t + c2 = 0: returns how many (0, 1 or 2); with two, s0 is the
    /// larger. Roots not found are NaN.
    static int SolveQuadric(double c0, double c1, double c2, double& s0, double& s1);

    /// Where and when a projectile launched from proj_pos at lateral_speed across the ground
    /// meets the target, with an arc that peaks max_height_offset above the higher of its two
    /// ends halfway through. False, with every output zero, when no positive flight time exists.
    static bool solve_ballistic_arc_lateral(engine::Vector3 proj_pos, float lateral_speed,
                                            engine::Vector3 target, engine::Vector3 target_velocity,
                                            float max_height_offset, engine::Vector3& fire_velocity,
                                            float& gravity, engine::Vector3& impact_point);
};
