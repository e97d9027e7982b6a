#include "engine/math/Mathf.h"

namespace engine {

float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    float lower = std::floor(f);
    float fraction = f - lower;
    float result;
    if (fraction < 0.5f) {
        result = lower;
    } else if (fraction > 0.5f) {
        result = lower + 1.0f;
    } else {
        result = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    // Keep the sign of the input on a zero result, as round-to-nearest does (-0.4 -> -0).
    return result == 0.0f ? std::copysign(0.0f, f) : result;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // (output - originalTo) / deltaTime, written out so a zero deltaTime gives 0, not NaN.
        velocity = 0.0f;
    }
    return output;
}

}  // namespace engine
