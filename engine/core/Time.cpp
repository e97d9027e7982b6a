/*
 * Reads and sets one clock state shared by the whole program. The setters clamp what they are
 * given, and nothing here moves time or the frame count forward; Engine, a friend, can do so
 * through Mutable().
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Time::State& Time::Mutable() {
    // Built on the first call, so the clock also works during static initialisation elsewhere.
    static State state;
    return state;
}

float Time::DeltaTime() {
    const State& s = Mutable();
    return s.inPhysicsStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Mutable().unscaledDeltaTime;
}
float Time::TimeSinceStart() {
    // Narrowed only on the way out: near 100000 seconds neighbouring floats lie about 0.008 apart,
    // so deadlines should use the double form.
    return static_cast<float>(Mutable().time);
}
double Time::TimeSinceStartAsDouble() {
    return Mutable().time;
}
float Time::UnscaledTime() {
    return static_cast<float>(Mutable().unscaledTime);
}
double Time::UnscaledTimeAsDouble() {
    return Mutable().unscaledTime;
}
float Time::TimeScale() {
    return Mutable().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, which keeps scaled time from running backwards.
    Mutable().timeScale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return Mutable().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor of 0.0001 keeps the step above zero.
    Mutable().fixedDeltaTime = std::max(1e-4f, seconds);
}
float Time::MaximumDeltaTime() {
    return Mutable().maximumDeltaTime;
}
int Time::MaximumPhysicsSteps() {
    return Mutable().maximumPhysicsSteps;
}
void Time::SetMaximumPhysicsSteps(int steps) {
    Mutable().maximumPhysicsSteps = std::max(1, steps);
}
std::uint64_t Time::FrameCount() {
    return Mutable().frameCount;
}
bool Time::InPhysicsStep() {
    return Mutable().inPhysicsStep;
}

}  // namespace engine
