/*
 * Turns the generator's 32-bit outputs into floats and points; the other draws are built on Value,
 * so the order of calls decides the sequence.
 */
#include "engine/particles/ParticleRandom.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

float ParticleRandom::Value() {
    // The top 24 bits fit a float exactly; the largest, 16777215, yields 1.
    return static_cast<float>(generator_.Next() >> 8) * (1.0f / 16777215.0f);
}

float ParticleRandom::Range(float min, float max) {
    const float t = Value();
    const float value = min * (1.0f - t) + max * t;
    // Rounding could step just outside the ends; Min and Max also allow reversed arguments.
    return Mathf::Clamp(value, Mathf::Min(min, max), Mathf::Max(min, max));
}

Vector3 ParticleRandom::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the cube's corners are redrawn, so the number of draws used varies.
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 ParticleRandom::OnUnitSphere() {
    // A uniform height and a uniform angle around it make a uniform sphere.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float radius = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3{radius * std::cos(angle), radius * std::sin(angle), z}.Normalized();
}

}  // namespace engine
