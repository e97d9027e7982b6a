#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Kelvo::Base {

bool CompareLayer(const engine::Component& c, int layer);
bool CompareLayer(const engine::SceneObject& go, int layer);

template <class T>
bool HasComponent(const engine::SceneObject& go) {
    return go.Get<T>() != nullptr;
}

template <class T>
bool HasComponent(const engine::Component& c) {
    return HasComponent<T>(c.Owner());
}

/// The first T on the object or its descendants; value is nullptr when there is none.
template <class T>
bool TryGetComponentInChildren(const engine::SceneObject& go, T*& value,
                               bool includeInactive = false) {
    value = go.GetInChildren<T>(includeInactive);
    return value != nullptr;
}

template <class T>
bool TryGetComponentInChildren(const engine::Component& c, T*& value,
                               bool includeInactive = false) {
    return TryGetComponentInChildren(c.Owner(), value, includeInactive);
}

/// The first T on the object or its ancestors; value is nullptr when there is none.
template <class T>
bool TryGetComponentInParent(const engine::SceneObject& go, T*& value,
                             bool includeInactive = false) {
    value = go.GetInParent<T>(includeInactive);
    return value != nullptr;
}

template <class T>
bool TryGetComponentInParent(const engine::Component& c, T*& value, bool includeInactive = false) {
    return TryGetComponentInParent(c.Owner(), value, includeInactive);
}

/// The T of the first direct child, in sibling order, that has one; c's own object and deeper
/// descendants are not searched.
template <class T>
T* GetComponentInDirectChildren(const engine::Component& c) {
    const engine::SceneObject& owner = c.Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        if (T* found = owner.Child(i).Get<T>()) return found;
    }
    return nullptr;
}

/// The first T of every direct child that has one, in sibling order.
template <class T>
std::vector<T*> GetComponentsInDirectChildren(const engine::Component& c) {
    std::vector<T*> found;
    const engine::SceneObject& owner = c.Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        if (T* component = owner.Child(i).Get<T>()) found.push_back(component);
    }
    return found;
}

template <class T>
T& AddOrGetComponent(engine::SceneObject& gameObject) {
    if (T* existing = gameObject.Get<T>()) return *existing;
    return gameObject.Add<T>();
}

}  // namespace Kelvo::Base
