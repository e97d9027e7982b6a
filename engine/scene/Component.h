#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;
class CloneMap;
class FieldVisitor;

/// Names a routine started by a component, for StopRoutine.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

/// Behaviour attached to one scene object. Lifecycle hooks are virtual and empty; override them
/// as public members (the engine detects overrides per class, so idle classes cost nothing).
/// A class may declare `static constexpr int TickOrder = n;` to tick before (lower) or after
/// (higher) the default 0.
class Component : public Object {
public:
    static constexpr int TickOrder = 0;

    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in hierarchy, created, and not yet destroyed.
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* Get() const;
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetInParent(bool includeInactive = false) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Begin() {}
    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void PhysicsTick() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnQuit() {}

    /// Declares the data fields, base class first: `Base::Fields(v); v.Field("speed", speed);`.
    /// Data is read, written and copied through it. The base declares "enabled".
    virtual void Fields(FieldVisitor& visitor);

    /// Copies this class's data from `original` (same class) when a tree is copied; references
    /// into the copied tree are remapped through `map`. By default every declared field.
    virtual void CopyFrom(const Component& original, const CloneMap& map);

    /// Starts a routine hosted by this component; its first step runs inside this call. A
    /// component that is not active and enabled cannot host one: the routine is dropped with a
    /// warning and the returned id is empty.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    const ComponentType& Type() const { return *type_; }
    /// Rank of this component among all components ever added; breaks tick-order ties.
    std::uint64_t CreationOrder() const { return creationOrder_; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;

    SceneObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool created_ = false;  // OnCreate ran
    bool live_ = false;     // OnEnable ran and OnDisable has not
    bool begun_ = false;    // Begin ran, or was queued
    bool beginPending_ = false;  // queued: no Tick or LateTick until Begin has run
    std::uint32_t routineCount_ = 0;
};

}  // namespace engine

// The lookups above are defined with SceneObject, which every user of a component needs.
#include "engine/scene/SceneObject.h"
