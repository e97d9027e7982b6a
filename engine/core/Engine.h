#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/HookList.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class Component;
class SceneObject;

struct EngineOptions {
    /// Seconds per frame when stepping without a real clock (headless runs and tests).
    float frameDelta = 1.0f / 60.0f;
    /// Measure each frame's delta with the system clock instead.
    bool realTimeClock = false;
};

/// Owns the scenes and runs the frame. One engine exists at a time; Current() reaches it.
///
/// Step() is one frame, in this order:
///  1. input (systems' PollInput)
///  2. physics: the fixed-step accumulator runs 0..Time::MaximumPhysicsSteps() steps of
///     Time::FixedDeltaTime(); each calls the PhysicsTick hooks, then the systems' FixedStep
///  3. Begin for components waiting for their first frame
///  4. Tick, by class TickOrder, then creation order
///  5. routines resume; systems' AfterRoutines (tweens)
///  6. LateTick
///  7. systems' UpdateCameras
///  8. systems' Render
///  9. the end-of-frame flush of destroyed objects
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    /// Tears down every scene: OnDisable and OnDestroy run on what was live.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    void Step();
    void Step(float deltaSeconds);
    void StepFrames(int count);

    SceneManager& Scenes() { return scenes_; }
    RoutineScheduler& Routines() { return routines_; }

    /// Systems added so are not owned; they must outlive their registration.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    /// The engine's own instance of a service (the physics world, the tween runner...), made
    /// and added on first use, and destroyed after the scenes, which may still use it.
    template <class T>
    T& Service();
    /// The service if something has made it, else nullptr (and nothing is made).
    template <class T>
    T* FindService();

    /// Marks the object and its subtree; they go at the end-of-frame flush. Twice is harmless.
    void Destroy(SceneObject& object);
    /// Tears the object down now. For tools and tests: never on an object whose hook is running.
    void DestroyImmediate(SceneObject& object);

    std::size_t PhysicsStepsLastFrame() const { return physicsStepsLastFrame_; }
    std::size_t TickCount() const { return ticks_.Size(); }
    std::size_t PendingDestroyCount() const { return destroyQueue_.size(); }

    void DispatchPause(bool paused);
    void DispatchQuit();

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;

    /// Objects destroyed by OnDestroy are flushed in the same frame (and roots added to a scene
    /// being torn down go with it) up to this many rounds.
    static constexpr int kFlushPasses = 16;

    /// Calls f on each hook list the component's class belongs on.
    template <class F>
    void ForEachHookList(const Component& component, F&& f);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    /// OnDisable and OnDestroy on everything in the subtree that still needs them.
    void TearDown(SceneObject& object);
    void TearDownPass(SceneObject& object);
    void Flush();
    /// The fixed steps this frame's game time owes, up to the cap.
    void StepPhysics();
    void RunBegins();
    template <class F>
    void ForEachSystem(F&& f);
    /// Calls the hook on each live component of the list; with afterBegin, not on those whose
    /// Begin is still to come.
    template <class Hook, class... Args>
    void RunHook(HookList& list, const char* name, bool afterBegin, Hook hook, Args... args);
    /// Every hook call of every stage goes through here: what the hook throws is logged, and
    /// the caller goes on with the next one.
    template <class Hook, class... Args>
    static void CallHook(const char* name, Component& component, Hook hook, Args... args);
    static void ReportHookFailure(const char* name, const Component& component, const char* what);
    std::uint64_t NextCreationOrder() { return ++creationCounter_; }

    EngineOptions options_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::pair<const void*, std::unique_ptr<EngineSystem>>> services_;
    HookList ticks_, lateTicks_, physicsTicks_, pauses_, quits_;
    std::vector<HookList::Entry> snapshot_;
    std::vector<ObjectHandle> beginQueue_, beginBatch_, beginHeld_;
    std::vector<ObjectHandle> destroyQueue_, destroyBatch_;
    std::uint64_t creationCounter_ = 0;
    /// Counts the moves of objects in the hierarchy, so that a teardown sees hooks move them.
    std::uint64_t hierarchyEdits_ = 0;
    double accumulator_ = 0;
    std::size_t physicsStepsLastFrame_ = 0;
    bool physicsBehindLogged_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
    bool clockStarted_ = false;
};

template <class Hook, class... Args>
void Engine::CallHook(const char* name, Component& component, Hook hook, Args... args) {
    try {
        (component.*hook)(args...);
    } catch (const std::exception& error) {
        ReportHookFailure(name, component, error.what());
    } catch (...) {
        ReportHookFailure(name, component, "unknown exception");
    }
}

namespace detail {
template <class T>
inline const char kServiceKey = 0;
}  // namespace detail

template <class T>
T* Engine::FindService() {
    for (auto& [key, service] : services_) {
        if (key == &detail::kServiceKey<T>) return static_cast<T*>(service.get());
    }
    return nullptr;
}

template <class T>
T& Engine::Service() {
    if (T* found = FindService<T>()) return *found;
    auto owned = std::make_unique<T>();
    T& service = *owned;
    services_.emplace_back(&detail::kServiceKey<T>, std::move(owned));
    AddSystem(service);
    return service;
}

/// Marks the object and its subtree for the end-of-frame flush of the current engine.
void Destroy(SceneObject& object);
void DestroyImmediate(SceneObject& object);

}  // namespace engine
