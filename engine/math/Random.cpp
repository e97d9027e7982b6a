#include "engine/math/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

constinit Xoshiro128 generator{static_cast<std::uint32_t>(Random::DefaultSeed)};

}  // namespace

void Random::InitState(int seed) {
    generator = Xoshiro128(static_cast<std::uint32_t>(seed));
}

Random::State Random::GetState() {
    return generator.GetState();
}

void Random::SetState(const State& state) {
    generator.SetState(state);
}

float Random::Value() {
    return static_cast<float>(generator.Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    float t = Value();
    // Blend written so t = 0 and t = 1 give min and max exactly; the clamp keeps rounding in.
    float value = min * (1.0f - t) + max * t;
    return Mathf::Clamp(value, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + generator.NextBelow(span));
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    // Uniform height and uniform angle around it give a uniform sphere (Archimedes).
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float radius = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3{radius * std::cos(angle), radius * std::sin(angle), z}.Normalized();
}

Quaternion Random::RotationUniform() {
    // Uniform point on the unit 3-sphere from three uniform numbers.
    float u1 = Value();
    float a = 2.0f * Mathf::PI * Value();
    float b = 2.0f * Mathf::PI * Value();
    float s1 = std::sqrt(1.0f - u1);
    float s2 = std::sqrt(u1);
    return Quaternion::Normalize(
        {s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b), s2 * std::cos(b)});
}

}  // namespace engine
