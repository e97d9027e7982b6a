#pragma once

#include <algorithm>
#include <vector>

#include "engine/scene/Component.h"

namespace Kelvo::Base::Runtime::Components {

/// A registry of live objects in the order they registered. Objects register when they come
/// to life and unregister when they go; repeats and absent items are ignored. Meant for tens of
/// objects: membership is a linear search.
template <class T>
class ObjectManager : public engine::Component {
public:
    /// Appends the item unless it is already there (or null).
    void Register(T* item) {
        if (!item || std::find(items.begin(), items.end(), item) != items.end()) return;
        items.push_back(item);
    }
    /// Removes the item, keeping the order of the rest.
    void Unregister(T* item) {
        auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end()) items.erase(it);
    }
    void Clear() { items.clear(); }
    /// The registry itself, not a copy: do not register or unregister while walking it.
    const std::vector<T*>& GetItems() const { return items; }

protected:
    ObjectManager() = default;

    std::vector<T*> items;
};

}  // namespace Kelvo::Base::Runtime::Components
