#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Scene;
class Transform;
template <class T>
const ComponentType& ComponentTypeOf();

/// A node of the scene: name, layer, own active flag, parent and ordered children, ordered
/// components with its Transform first. Created through Create or Spawn, ended by Destroy.
class SceneObject final : public Object {
public:
    /// A new empty object: a child of `parent`, or a root of the active scene.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);

    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }

    int Layer() const { return layer_; }
    /// Layers run 0..31; others are clamped into that range with a warning.
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    /// Own flag and every ancestor's, in a scene.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t index) const { return *children_[index]; }
    /// Moves this object under `parent` (nullptr: a root of its scene) at the end of its
    /// children. With keepWorldPose the world pose stays, else the local one does.
    ///
    /// Destruction follows the place. Moved under an object marked by Destroy, the subtree is
    /// marked too and goes with it at the flush. Moved out of a marked tree, the object leaves
    /// it and lives on: it ticks again, and a later Destroy of it works. Two exceptions keep
    /// the mark, and the object goes at the flush wherever it now is: Destroy was called on it
    /// itself, or its teardown has begun (a parent's OnDestroy runs after its children's are
    /// over, so moving a child out from there is too late). Inside the moved subtree, what was
    /// destroyed itself keeps its mark.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsChildOf(const SceneObject& ancestor) const;
    Scene* GetScene() const;

    /// Marked by Destroy; still usable until the end-of-frame flush.
    bool IsDestroying() const { return destroying_; }

    template <class T, class... Args>
    T& Add(Args&&... args);

    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_[index]; }

    template <class T>
    T* Get() const;
    template <class T>
    bool TryGet(T*& out) const {
        out = Get<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const;

    /// This object, then its descendants depth-first in sibling order. Objects inactive in
    /// hierarchy (and their subtrees) are skipped unless includeInactive.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    bool TryGetInChildren(T*& out, bool includeInactive = false) const {
        out = GetInChildren<T>(includeInactive);
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;

    /// This object, then its ancestors upward.
    template <class T>
    T* GetInParent(bool includeInactive = false) const;
    template <class T>
    bool TryGetInParent(T*& out, bool includeInactive = false) const {
        out = GetInParent<T>(includeInactive);
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInParent(bool includeInactive = false) const;

    /// Calls f(SceneObject&) on this object and every descendant in hierarchy order.
    template <class F>
    void ForEachInHierarchy(F&& f);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class ObjectCloner;
    friend class TemplateBuilder;
    template <class T>
    friend const ComponentType& ComponentTypeOf();

    /// componentCapacity: the components it will hold, its Transform included.
    SceneObject(std::string name, std::size_t componentCapacity);
    static std::unique_ptr<SceneObject> MakeDetached(std::string name,
                                                     std::size_t componentCapacity = 1);

    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);
    void ActivateTree();
    void DeactivateTree();
    /// Removes this object from its parent's children or its scene's roots, and hands it over.
    std::unique_ptr<SceneObject> TakeFromOwner();
    /// Gives a detached tree a place (under parent, or a root of the active scene); its hooks
    /// run when it becomes active in hierarchy there.
    static SceneObject& Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    static void InsertUnder(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene* scene);
    /// Marks or unmarks the subtree after a move (SetParent); true when it left a doomed tree.
    bool TakeMarkOfPlace(bool placeDoomed);

    template <class T, class Visit>
    bool VisitChildren(bool includeInactive, Visit& visit) const;

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    Transform* transform_ = nullptr;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;        // marked, by a Destroy of itself or of an ancestor
    bool destroyRequested_ = false;  // Destroy was called on this very object
    bool tornDown_ = false;          // its teardown has begun; it cannot be spared any more
};

template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type{
        typeid(T), detail::DetectHooks<T>(), T::TickOrder, [](SceneObject& owner) -> Component& {
            return owner.AddComponent(std::make_unique<T>(), ComponentTypeOf<T>());
        }};
    return type;
}

template <class T, class... Args>
T& SceneObject::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must be a Component");
    return static_cast<T&>(
        AddComponent(std::make_unique<T>(std::forward<Args>(args)...), ComponentTypeOf<T>()));
}

template <class T>
T* SceneObject::Get() const {
    for (const auto& component : components_) {
        if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
    std::vector<T*> all;
    for (const auto& component : components_) {
        if (auto* found = dynamic_cast<T*>(component.get())) all.push_back(found);
    }
    return all;
}

template <class T, class Visit>
bool SceneObject::VisitChildren(bool includeInactive, Visit& visit) const {
    for (const auto& child : children_) {
        if (!includeInactive && !child->activeSelf_) continue;
        for (const auto& component : child->components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                if (visit(found)) return true;
            }
        }
        if (child->VisitChildren<T>(includeInactive, visit)) return true;
    }
    return false;
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = Get<T>()) return own;
    T* result = nullptr;
    auto first = [&result](T* found) {
        result = found;
        return true;
    };
    VisitChildren<T>(includeInactive, first);
    return result;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> all;
    if (!includeInactive && !ActiveInHierarchy()) return all;
    all = GetAll<T>();
    auto collect = [&all](T* found) {
        all.push_back(found);
        return false;
    };
    VisitChildren<T>(includeInactive, collect);
    return all;
}

template <class T>
T* SceneObject::GetInParent(bool includeInactive) const {
    for (const SceneObject* object = this; object; object = object->parent_) {
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        if (T* found = object->Get<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAllInParent(bool includeInactive) const {
    std::vector<T*> all;
    for (const SceneObject* object = this; object; object = object->parent_) {
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        for (T* found : object->GetAll<T>())
            all.push_back(found);
    }
    return all;
}

template <class F>
void SceneObject::ForEachInHierarchy(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->ForEachInHierarchy(f);
}

template <class T>
T* Component::Get() const {
    return owner_->Get<T>();
}
template <class T>
T* Component::GetInChildren(bool includeInactive) const {
    return owner_->GetInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetInParent(bool includeInactive) const {
    return owner_->GetInParent<T>(includeInactive);
}

}  // namespace engine
