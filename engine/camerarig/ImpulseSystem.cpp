/*
 * Keeps a pool of timed impulses and adds up what they contribute at a point. Add stamps an
 * impulse with the current time, SignalAt derives its age from that stamp, and AfterRoutines frees
 * the slots of those that have ended. The pool grows to the largest number live at once and does
 * not shrink.
 */
#include "engine/camerarig/ImpulseSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

ImpulseSystem::ImpulseSystem() {
    impulses_.reserve(16);
}

void ImpulseSystem::Add(Vector3 position, Vector3 velocity, float duration, float radius,
                        const AnimationCurve& shape) {
    auto slot = std::find_if(impulses_.begin(), impulses_.end(),
                             [](const Impulse& impulse) { return !impulse.live; });
    Impulse& impulse = slot != impulses_.end() ? *slot : impulses_.emplace_back();
    impulse.position = position;
    impulse.velocity = velocity;
    impulse.start = Time::TimeSinceStartAsDouble();
    impulse.duration = duration;
    impulse.radius = radius;
    // Assigned into a slot used before, the curve keeps its storage.
    impulse.shape = shape;
    impulse.live = true;
}

Vector3 ImpulseSystem::SignalAt(Vector3 point) const {
    const double now = Time::TimeSinceStartAsDouble();
    Vector3 sum;
    for (const Impulse& impulse : impulses_) {
        if (!impulse.live) continue;
        // Subtracted as doubles before narrowing, so small ages stay exact enough when the clock
        // is large.
        const auto age = static_cast<float>(now - impulse.start);
        // An impulse can end before AfterRoutines clears its flag, so the age is tested here as
        // well.
        if (age >= impulse.duration) continue;
        float strength = impulse.shape.Evaluate(age / impulse.duration);
        if (impulse.radius > 0) {
            const float distance = Vector3::Distance(point, impulse.position);
            // With a radius of 10, a point 4 away feels 0.6 of the strength, and one at 10 or
            // beyond feels none.
            strength *= Mathf::Max(0.0f, 1 - distance / impulse.radius);
        }
        sum += impulse.velocity * strength;
    }
    return sum;
}

std::size_t ImpulseSystem::LiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        impulses_.begin(), impulses_.end(), [](const Impulse& impulse) { return impulse.live; }));
}

void ImpulseSystem::AfterRoutines() {
    const double now = Time::TimeSinceStartAsDouble();
    for (Impulse& impulse : impulses_) {
        if (impulse.live && now - impulse.start >= impulse.duration) impulse.live = false;
    }
}

}  // namespace engine
