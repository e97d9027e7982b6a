/*
 * Draws signs, booleans and ranged values from the engine's shared generator; each call advances
 * it, so the number and order of draws shape a seeded run.
 */
#include "framework/helpers/RandomExtensions.h"

#include "engine/math/Random.h"

namespace Kelvo::Base {

float EngineRandomHelper::Sign() {
    return engine::Random::Value() - 0.5f >= 0 ? 1.0f : -1.0f;
}

int EngineRandomHelper::SignAsInt() {
    return engine::Random::Value() - 0.5f >= 0 ? 1 : -1;
}

float EngineRandomHelper::SignedRange(float min, float max) {
    // The sign is drawn before the magnitude: seeded runs depend on that order.
    const bool positive = engine::Random::Value() - 0.5f >= 0;
    // With min 2 and max 5 the result lies in [-5, -2] or [2, 5].
    const float magnitude = engine::Random::Range(min, max);
    return positive ? magnitude : -magnitude;
}

bool EngineRandomHelper::Bool() {
    // A draw of exactly 0.5 gives false here, whereas Sign gives +1 for it.
    return engine::Random::Value() > 0.5f;
}

engine::Vector3 EngineRandomHelper::Range(engine::Vector3 min, engine::Vector3 max) {
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

}  // namespace Kelvo::Base
