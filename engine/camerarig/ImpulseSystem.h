#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The impulses going on (knocks, blasts), each a velocity scaled by its envelope over its
/// duration, in scaled time: a paused game holds its shake. One per engine.
class ImpulseSystem final : public EngineSystem {
public:
    ImpulseSystem();

    /// radius 0: felt everywhere; otherwise fading to nothing at that distance from position.
    void Add(Vector3 position, Vector3 velocity, float duration, float radius,
             const AnimationCurve& shape);
    /// The sum of the impulses felt at a point now.
    Vector3 SignalAt(Vector3 point) const;
    std::size_t LiveCount() const;

    /// Drops the impulses whose time is over.
    void AfterRoutines() override;

private:
    struct Impulse {
        Vector3 position;
        Vector3 velocity;
        double start = 0;
        float duration = 0;
        float radius = 0;
        AnimationCurve shape;
        bool live = false;
    };

    std::vector<Impulse> impulses_;
};

}  // namespace engine
