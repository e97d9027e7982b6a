/*
 * Steps one vector towards another, call by call: RotateTowards limits turn and length change
 * separately, while SmoothDamp follows a spring whose speed lives in the caller's velocity.
 */
#include "engine/math/Vector3.h"

namespace engine {

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float currentLength = current.Magnitude();
    float targetLength = target.Magnitude();
    if (currentLength <= 1e-5f || targetLength <= 1e-5f) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }

    Vector3 from = current / currentLength;
    Vector3 to = target / targetLength;
    float cosine = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    float length =
        Mathf::Max(0.0f, Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta));

    // A negative step stops at the direction opposite target: from 60 degrees apart it can turn
    // away by at most 120.
    float step = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
    if (step == angle) return to * length;

    // Unit vector perpendicular to `from` in the plane of the turn.
    Vector3 side = to - from * cosine;
    // Parallel or opposite vectors define no turning plane, so any perpendicular serves; a
    // vertical `from` needs the second cross product.
    if (side.SqrMagnitude() < 1e-12f) {
        side = Cross(Up(), from);
        if (side.SqrMagnitude() < 1e-12f) side = Cross(from, Right());
    }
    side.Normalize();
    return (from * std::cos(step) + side * std::sin(step)) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays within (0, 1] for x >= 0, so long frames remain stable.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 limitedTarget = current - change;

    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = limitedTarget + (change + temp) * decay;

    // A positive dot means the output lies beyond target as seen from current, so it snaps there
    // and stops.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        // (output - target) / deltaTime, written out so a zero deltaTime gives 0, not NaN.
        velocity = Zero();
    }
    return output;
}

}  // namespace engine
