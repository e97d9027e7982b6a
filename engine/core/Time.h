#pragma once

#include <cstdint>

namespace engine {

/// The engine's clock. Scaled time stops at time scale 0; unscaled time always runs.
/// Inside a physics step DeltaTime() is the fixed delta.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeSinceStart();
    static double TimeSinceStartAsDouble();
    static float UnscaledTime();
    static double UnscaledTimeAsDouble();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// A frame longer than this (a hitch, a debugger stop) is counted as this long.
    static float MaximumDeltaTime();
    /// At most this many fixed steps run in one frame; the physics time beyond them is dropped,
    /// so that a slow frame at a high time scale does not make the next one slower still.
    static int MaximumPhysicsSteps();
    /// At least 1.
    static void SetMaximumPhysicsSteps(int steps);
    static std::uint64_t FrameCount();
    static bool InPhysicsStep();

private:
    friend class Engine;
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int maximumPhysicsSteps = 8;
        std::uint64_t frameCount = 0;
        bool inPhysicsStep = false;
    };
    static State& Mutable();
};

}  // namespace engine
