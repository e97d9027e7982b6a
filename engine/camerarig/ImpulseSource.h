#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Makes impulses that shake the virtual cameras with an ImpulseListener: a hit, a blast.
class ImpulseSource : public Component {
public:
    /// Scales the velocity of each impulse.
    float strength = 1;
    /// Seconds an impulse lasts (scaled time).
    float duration = 0.3f;
    /// The envelope over the impulse's time, 0..1; by default a quick decay from 1 to 0.
    AnimationCurve shape{Keyframe(0, 1, -3, -3), Keyframe(1, 0, 0, 0)};
    /// The velocity GenerateImpulse() uses.
    Vector3 defaultVelocity{0, -1, 0};
    /// 0: felt everywhere; otherwise fading out with the listener's distance up to this.
    float radius = 0;

    void Fields(FieldVisitor& v) override;

    /// An impulse at this object with defaultVelocity.
    void GenerateImpulse();
    /// An impulse at a position; the velocity is scaled by strength. Ignored, with a warning,
    /// when duration is not above 0.
    void GenerateImpulseAt(Vector3 position, Vector3 velocity);
};

}  // namespace engine
