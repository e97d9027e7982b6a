/*
 * Builds, combines and takes apart rotations stored as (x, y, z, w) quaternions. The factories
 * turn angles, axes or directions into a rotation, and LookRotation goes through a basis matrix
 * unless forward and up are parallel. Both blends end in Normalize, and RotateTowards is built
 * from Angle and SlerpUnclamped. EulerAngles undoes the y * x * z product made by Euler, so the
 * two must change together. Zero-length input gives the identity or zero angles instead of NaN.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>

namespace engine {

namespace {

// Rotation from the columns of an orthonormal, right-side-up basis (the images of +x, +y, +z).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace equals 4w^2 - 1, so here |w| > 0.5 and s = 4w is well away from zero. The other
    // branches divide by the largest of x, y and z instead, since w is 0 for a half turn. For 90
    // degrees about +y the trace is 1, s is 2.828, and y and w both come out as 0.7071.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
    // std::fmod keeps the sign of its input: -90 stays -90 and needs a full turn added to become
    // 270.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    // A tiny negative angle such as -1e-9 wraps to just under 360 in double and rounds up to 360
    // in float, which would leave the half-open range.
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = axis.Normalized();
    if (Vector3::ExactlyEquals(unit, Vector3::Zero())) return Identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    float hx = x * Mathf::Deg2Rad * 0.5f;
    float hy = y * Mathf::Deg2Rad * 0.5f;
    float hz = z * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (Vector3::ExactlyEquals(f, Vector3::Zero())) return Identity();
    Vector3 right = Vector3::Cross(up, f);
    // Parallel vectors or a zero up leave no right axis. The limit is the square of the 1e-5
    // length at which Normalize gives zero.
    if (right.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward(), f);
    right.Normalize();
    // Up is rebuilt from f and right, so the caller's up need not be perpendicular to forward.
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (Vector3::ExactlyEquals(a, Vector3::Zero()) || Vector3::ExactlyEquals(b, Vector3::Zero())) {
        return Identity();
    }
    float cosine = Vector3::Dot(a, b);
    if (cosine >= 1.0f - 1e-7f) return Identity();
    // For opposite vectors the cross product and 1 + cosine both vanish, so an axis perpendicular
    // to a is picked instead; a nearly vertical a needs the second choice. w = 0 is the cosine of
    // half of 180 degrees.
    if (cosine <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Up(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Right());
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way trick: (a x b, 1 + a.b) normalized is the rotation by the angle between them.
    Vector3 axis = Vector3::Cross(a, b);
    return Normalize({axis.x, axis.y, axis.z, 1.0f + cosine});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sqr = Dot(q, q);
    // Dividing by the squared length also inverts non-unit input: (0, 0, 0, 2) gives (0, 0, 0,
    // 0.5).
    if (sqr <= 0.0f) return Identity();
    float s = 1.0f / sqr;
    return {-q.x * s, -q.y * s, -q.z * s, q.w * s};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (length < 1e-12f) return Identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // d is the cosine of half the angle. The cutoff matches operator==, so differences below about
    // 0.16 degrees read as exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
        // Negating b keeps its rotation but puts it on the shorter arc from a.
        end = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa;
    float wb;
    if (cosine > 0.9995f) {
        // Nearly the same rotation: the arc is flat enough for a normalized blend.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(cosine);
        float sine = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Normalize({a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb});
}

// Agrees with SlerpUnclamped at t = 0, 0.5 and 1, but the turning speed varies in between.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t;
    float wb = t * sign;
    return Normalize(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Relies on Angle returning exact 0 for near-equal rotations, and guards the division: 90
    // degrees apart with a 30 degree limit gives t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix entries (row, column) in double: the angles near gimbal lock come from
    // small differences of entries.
    double qx = x, qy = y, qz = z, qw = w;
    double sqr = qx * qx + qy * qy + qz * qz + qw * qw;
    if (sqr <= 0.0) return Vector3::Zero();
    // Dividing by the squared length makes the matrix right for non-unit quaternions too.
    double s = 2.0 / sqr;
    double m00 = 1.0 - s * (qy * qy + qz * qz);
    double m01 = s * (qx * qy - qw * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1.0 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m22 = 1.0 - s * (qx * qx + qy * qy);

    // With R = Ry * Rx * Rz: m12 = -sin x, (m10, m11) = cos x * (sin z, cos z),
    // (m02, m22) = cos x * (sin y, cos y).
    double cosX = std::sqrt(m10 * m10 + m11 * m11);
    // cosX is never negative, so x stays within -90 to 90 before wrapping; -30 is reported as 330.
    double ax = std::atan2(-m12, cosX);
    double ay;
    double az;
    if (cosX > 1e-4) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y - z (x = +90) or y + z (x = -90) is defined; put it all in y.
        double sinX = -m12 > 0.0 ? 1.0 : -1.0;
        // With z set to 0, m00 is the cosine and sinX * m01 the sine of the combined angle:
        // Euler(90, 50, 20) reads back as (90, 30, 0).
        ay = std::atan2(sinX * m01, m00);
        az = 0.0;
    }
    constexpr double kRad2Deg = 57.295779513082320876798;
    return {WrapDegrees(ax * kRad2Deg), WrapDegrees(ay * kRad2Deg), WrapDegrees(az * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // A negative w gives more than 180 degrees: w = -0.5 yields 240.
    angleDegrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float sine = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    if (sine < 1e-6f) {
        axis = Vector3::Right();
    } else {
        // sine is derived from w and loses digits at small angles, so the axis is normalized
        // again.
        axis = Vector3{q.x / sine, q.y / sine, q.z / sine}.Normalized();
    }
}

}  // namespace engine
