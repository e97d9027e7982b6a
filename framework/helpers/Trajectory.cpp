/*
 * Solves for the launch that meets a moving target. The ground plane comes first: a quadratic in
 * time gives the earliest meeting, and its time fixes the impact point and horizontal velocity.
 * The vertical part then fits a parabola to three heights over that same time. Outputs are zeroed
 * at the start and filled in only after the final checks, so a failed call leaves them zero.
 */
#include "framework/helpers/Trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vector3;

bool trj::IsZero(double d) {
    return d > -1e-9 && d < 1e-9;
}

int trj::SolveQuadric(double c0, double c1, double c2, double& s0, double& s1) {
    s0 = std::numeric_limits<double>::quiet_NaN();
    s1 = std::numeric_limits<double>::quiet_NaN();
    const double p = c1 / (2 * c0);
    const double q = c2 / c0;
    const double D = p * p - q;
    if (IsZero(D)) {
        s0 = -p;
        return 1;
    }
    if (D < 0) return 0;
    const double r = std::sqrt(D);
    // For t^2 - 5t + 6, p is -2.5, q is 6 and D is 0.25, giving roots 3 and 2.
    s0 = r - p;
    s1 = -r - p;
    return 2;
}

bool trj::solve_ballistic_arc_lateral(Vector3 proj_pos, float lateral_speed, Vector3 target,
                                      Vector3 target_velocity, float max_height_offset,
                                      Vector3& fire_velocity, float& gravity,
                                      Vector3& impact_point) {
    fire_velocity = Vector3::Zero();
    gravity = 0;
    impact_point = Vector3::Zero();
    // A negative speed would send the projectile away from the meeting point it was solved for.
    if (!(lateral_speed >= 0)) return false;

    const Vector3 diff = target - proj_pos;
    const Vector3 v = target_velocity;
    // These come from |diff + v * t| = lateral_speed * t in the x-z plane, squared and gathered by
    // powers of t.
    const float c0 = (v.x * v.x + v.z * v.z) - lateral_speed * lateral_speed;
    const float c1 = 2 * (diff.x * v.x + diff.z * v.z);
    const float c2 = diff.x * diff.x + diff.z * diff.z;

    double t0 = 0;
    double t1 = 0;
    const int n = SolveQuadric(c0, c1, c2, t0, t1);
    const bool valid0 = n > 0 && t0 > 0;
    const bool valid1 = n > 1 && t1 > 0;
    float t = 0;
    if (valid0 && valid1) {
        t = std::min(static_cast<float>(t0), static_cast<float>(t1));
    } else if (valid0) {
        t = static_cast<float>(t0);
    } else if (valid1) {
        t = static_cast<float>(t1);
    } else {
        return false;
    }

    const Vector3 impact = target + target_velocity * t;
    Vector3 velocity = Vector3::Zero();
    const Vector3 ground(impact.x - proj_pos.x, 0, impact.z - proj_pos.z);
    const float groundLength = ground.Magnitude();
    if (groundLength > 1e-5f) velocity = ground / groundLength * lateral_speed;

    const float a = proj_pos.y;
    const float b = std::max(proj_pos.y, impact.y) + max_height_offset;
    const float c = impact.y;
    // The height is a at launch, b at half the flight time and c at impact. For a = c = 0, b = 4
    // and t = 2 this gives g = 8 and an upward speed of 8, which reaches height 4 at time 1.
    const float g = -4 * (a - 2 * b + c) / (t * t);
    velocity.y = -(3 * a - 4 * b + c) / t;

    // A flight time so short that t * t underflows, or infinite inputs, give no usable arc;
    // the caller must never see NaN or infinity.
    if (!std::isfinite(g) || !std::isfinite(velocity.x) || !std::isfinite(velocity.y) ||
        !std::isfinite(velocity.z) || !std::isfinite(impact.x) || !std::isfinite(impact.y) ||
        !std::isfinite(impact.z)) {
        return false;
    }
    fire_velocity = velocity;
    gravity = g;
    impact_point = impact;
    return true;
}
