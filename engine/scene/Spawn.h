#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine {

/// While a tree is copied: from each original object of the tree to its copy. References that
/// point outside the tree map to themselves.
class CloneMap {
public:
    void Add(const Object& original, Object& copy) {
        pairs_.push_back({Key(original.Handle()), &copy});
        sorted_ = false;
    }
    /// Room for this many Add calls.
    void Reserve(std::size_t count) { pairs_.reserve(count); }

    Object* Find(const Object* original) const;

    template <class T>
    T* Remap(T* original) const {
        Object* copy = Find(original);
        return copy ? static_cast<T*>(copy) : original;
    }

    template <class T>
    Ref<T> Remap(const Ref<T>& original) const {
        return Ref<T>(Remap(original.Get()));
    }

private:
    friend class Component;
    struct Pair {
        std::uint64_t key;
        Object* copy;
    };
    static std::uint64_t Key(ObjectHandle h) {
        return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
    }
    // Sorted by key at the first Find after an Add: a tree adds everything, then looks up.
    mutable std::vector<Pair> pairs_;
    mutable bool sorted_ = true;
    // Lent to Component::CopyFrom for the addresses of a component's fields.
    mutable std::vector<const void*> fieldScratch_;
};

/// A deep copy of `original` under `parent` (nullptr: a root of the active scene), keeping the
/// original's local pose. References inside the copied tree point to the copy. The copy's
/// OnCreate and OnEnable hooks have run, parents before children, when it returns.
SceneObject& Spawn(const SceneObject& original, SceneObject* parent = nullptr);
/// The same, placed at a world position and rotation.
SceneObject& Spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                   SceneObject* parent = nullptr);

/// Spawns the object of a component and returns that component of the copy.
template <class T>
T& Spawn(const T& original, Vector3 position, Quaternion rotation, SceneObject* parent = nullptr);
template <class T>
T& Spawn(const T& original, SceneObject* parent = nullptr);

/// A deep copy with its fields copied, not placed anywhere and so without hooks: the data layer
/// builds templates from these.
std::unique_ptr<SceneObject> CopyDetached(const SceneObject& original, CloneMap& map);

namespace detail {
SceneObject& SpawnMapped(const SceneObject& original, const Vector3* position,
                         const Quaternion* rotation, SceneObject* parent, CloneMap& map);
}

template <class T>
T& Spawn(const T& original, Vector3 position, Quaternion rotation, SceneObject* parent) {
    static_assert(std::is_base_of_v<Component, T>);
    CloneMap map;
    detail::SpawnMapped(original.Owner(), &position, &rotation, parent, map);
    return *map.Remap(const_cast<T*>(&original));
}

template <class T>
T& Spawn(const T& original, SceneObject* parent) {
    static_assert(std::is_base_of_v<Component, T>);
    CloneMap map;
    detail::SpawnMapped(original.Owner(), nullptr, nullptr, parent, map);
    return *map.Remap(const_cast<T*>(&original));
}

}  // namespace engine
