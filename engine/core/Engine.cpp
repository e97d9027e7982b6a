#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

Engine* current = nullptr;

}  // namespace

Engine::Engine(EngineOptions options) : options_(options) {
    if (current) throw std::logic_error("only one engine may exist at a time");
    current = this;
    Time::Mutable() = Time::State{};
    scenes_.CreateInitialScenes();
}

Engine::~Engine() {
    scenes_.TearDownAll(*this);
    routines_.Clear();
    // Services go in the reverse of their making: a later one may use an earlier one.
    while (!services_.empty())
        services_.pop_back();
    current = nullptr;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine exists");
    return *current;
}

Engine* Engine::TryCurrent() {
    return current;
}

void Engine::ReportHookFailure(const char* name, const Component& component, const char* what) {
    std::string text = name;
    text += " of ";
    text += typeid(component).name();
    text += " on '";
    text += component.Owner().Name();
    text += "' failed: ";
    text += what;
    Log::Error(text);
}

void Engine::AddSystem(EngineSystem& system) {
    systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) {
    // A system may remove itself from its own stage: leave a hole, closed at the frame's end.
    std::replace(systems_.begin(), systems_.end(), &system, static_cast<EngineSystem*>(nullptr));
}

void Engine::StepFrames(int count) {
    for (int i = 0; i < count; ++i)
        Step();
}

void Engine::Step() {
    if (!options_.realTimeClock) {
        Step(options_.frameDelta);
        return;
    }
    auto now = std::chrono::steady_clock::now();
    float delta = clockStarted_ ? std::chrono::duration<float>(now - lastFrame_).count()
                                : options_.frameDelta;
    lastFrame_ = now;
    clockStarted_ = true;
    Step(delta);
}

template <class Hook, class... Args>
void Engine::RunHook(HookList& list, const char* name, bool afterBegin, Hook hook, Args... args) {
    // Hooks may run frames of their own (a hook that steps a tool), so keep our own snapshot.
    std::vector<HookList::Entry> entries;
    entries.swap(snapshot_);
    list.Snapshot(entries);
    for (const HookList::Entry& entry : entries) {
        auto* component = static_cast<Component*>(Object::Resolve(entry.handle));
        if (!component || !component->live_ || (afterBegin && component->beginPending_) ||
            component->owner_->destroying_) {
            continue;
        }
        CallHook(name, *component, hook, args...);
    }
    entries.swap(snapshot_);
}

void Engine::Step(float deltaSeconds) {
    Time::State& time = Time::Mutable();
    float unscaled = std::clamp(deltaSeconds, 0.0f, time.maximumDeltaTime);
    time.unscaledDeltaTime = unscaled;
    time.deltaTime = unscaled * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += unscaled;
    ++time.frameCount;

    ForEachSystem([](EngineSystem& s) { s.PollInput(); });
    StepPhysics();
    RunBegins();
    RunHook(ticks_, "Tick", true, &Component::Tick);
    routines_.Update();
    ForEachSystem([](EngineSystem& s) { s.AfterRoutines(); });
    RunHook(lateTicks_, "LateTick", true, &Component::LateTick);
    ForEachSystem([](EngineSystem& s) { s.UpdateCameras(); });
    ForEachSystem([](EngineSystem& s) { s.Render(); });
    Flush();
    std::erase(systems_, nullptr);
}

void Engine::StepPhysics() {
    Time::State& time = Time::Mutable();
    // A step is taken when the accumulator holds a fixed delta, give or take float rounding.
    accumulator_ += time.deltaTime;
    physicsStepsLastFrame_ = 0;
    const double fixed = time.fixedDeltaTime;
    const auto most = static_cast<std::size_t>(time.maximumPhysicsSteps);
    while (accumulator_ + fixed * 1e-4 >= fixed) {
        if (physicsStepsLastFrame_ == most) {
            // Catching up would make the next frame longer still: physics falls behind instead.
            if (!physicsBehindLogged_) {
                Log::Warning("a frame needed more than " + std::to_string(most) +
                             " physics steps; the physics time beyond them is dropped");
                physicsBehindLogged_ = true;
            }
            accumulator_ = 0;
            break;
        }
        accumulator_ = std::max(0.0, accumulator_ - fixed);
        time.inPhysicsStep = true;
        RunHook(physicsTicks_, "PhysicsTick", true, &Component::PhysicsTick);
        ForEachSystem([&time](EngineSystem& s) { s.FixedStep(time.fixedDeltaTime); });
        time.inPhysicsStep = false;
        ++physicsStepsLastFrame_;
    }
}

template <class F>
void Engine::ForEachSystem(F&& f) {
    // Systems added meanwhile join from the next stage on.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i]) f(*systems_[i]);
    }
}

void Engine::RunBegins() {
    // Components enabled by a Begin get theirs in the same pass, before any Tick.
    for (int pass = 0; pass < kFlushPasses && !beginQueue_.empty(); ++pass) {
        beginBatch_.swap(beginQueue_);
        for (ObjectHandle handle : beginBatch_) {
            auto* component = static_cast<Component*>(Object::Resolve(handle));
            if (!component) continue;
            if (!component->live_) {
                component->beginPending_ = false;
                component->begun_ = false;  // queued again when next enabled
            } else if (component->owner_->destroying_) {
                beginHeld_.push_back(handle);  // its object may yet leave the doomed tree
            } else {
                component->beginPending_ = false;
                CallHook("Begin", *component, &Component::Begin);
            }
        }
        beginBatch_.clear();
    }
    beginQueue_.insert(beginQueue_.end(), beginHeld_.begin(), beginHeld_.end());
    beginHeld_.clear();
}

template <class F>
void Engine::ForEachHookList(const Component& component, F&& f) {
    const std::uint32_t hooks = component.type_->hooks;
    if (hooks & kHookTick) f(ticks_);
    if (hooks & kHookLateTick) f(lateTicks_);
    if (hooks & kHookPhysicsTick) f(physicsTicks_);
    if (hooks & kHookPause) f(pauses_);
    if (hooks & kHookQuit) f(quits_);
}

void Engine::EnableComponent(Component& component) {
    // What is marked for destruction never comes to life: its teardown may be over already.
    if (component.live_ || component.owner_->destroying_) return;
    component.live_ = true;
    ForEachHookList(component, [&component](HookList& list) { list.Add(component); });
    if ((component.type_->hooks & kHookBegin) && !component.begun_) {
        component.begun_ = true;
        component.beginPending_ = true;
        beginQueue_.push_back(component.Handle());
    }
    CallHook("OnEnable", component, &Component::OnEnable);
}

void Engine::DisableComponent(Component& component) {
    if (!component.live_) return;
    component.live_ = false;
    ForEachHookList(component, [&component](HookList& list) { list.Remove(component); });
    routines_.StopAll(component);
    CallHook("OnDisable", component, &Component::OnDisable);
}

void Engine::Destroy(SceneObject& object) {
    // Marked already as part of a doomed tree, it is still queued: it may leave that tree.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    object.ForEachInHierarchy([](SceneObject& o) { o.destroying_ = true; });
    destroyQueue_.push_back(object.Handle());
}

void Engine::TearDown(SceneObject& object) {
    // A hook may move a live object into the subtree, or reorder it, behind the pass: go over
    // it again until a pass sees the hierarchy stay as it was.
    std::uint64_t edits;
    do {
        edits = hierarchyEdits_;
        TearDownPass(object);
    } while (edits != hierarchyEdits_);
}

void Engine::TearDownPass(SceneObject& object) {
    object.tornDown_ = true;
    // Children first; what a hook adds meanwhile never comes to life, so it needs nothing.
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        object.children_[i]->destroying_ = true;
        TearDownPass(*object.children_[i]);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        DisableComponent(*object.components_[i]);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        routines_.StopAll(component);
        if (!component.created_) continue;
        component.created_ = false;
        CallHook("OnDestroy", component, &Component::OnDestroy);
        routines_.StopAll(component);
    }
}

void Engine::DestroyImmediate(SceneObject& object) {
    object.destroyRequested_ = true;
    object.ForEachInHierarchy([](SceneObject& o) { o.destroying_ = true; });
    TearDown(object);
    object.TakeFromOwner().reset();
}

void Engine::Flush() {
    for (int pass = 0; pass < kFlushPasses && !destroyQueue_.empty(); ++pass) {
        destroyBatch_.swap(destroyQueue_);
        for (ObjectHandle handle : destroyBatch_) {
            auto* object = static_cast<SceneObject*>(Object::Resolve(handle));
            if (!object) continue;  // went with an ancestor
            TearDown(*object);
            object->TakeFromOwner().reset();
        }
        destroyBatch_.clear();
    }
    if (!destroyQueue_.empty()) {
        Log::Warning("objects destroyed in OnDestroy rounds past the limit wait for next frame");
    }
    ticks_.Compact();
    lateTicks_.Compact();
    physicsTicks_.Compact();
    pauses_.Compact();
    quits_.Compact();
}

void Engine::DispatchPause(bool paused) {
    RunHook(pauses_, "OnPause", false, &Component::OnPause, paused);
}

void Engine::DispatchQuit() {
    RunHook(quits_, "OnQuit", false, &Component::OnQuit);
}

void Destroy(SceneObject& object) {
    Engine::Current().Destroy(object);
}

void DestroyImmediate(SceneObject& object) {
    Engine::Current().DestroyImmediate(object);
}

}  // namespace engine
