/*
 * Builds, moves and tears down the tree of scene objects. A parent owns its children and a scene
 * owns its roots through unique_ptr, while parent_, scene_ and transform_ are plain back pointers
 * that must be kept in step with that ownership. Both Attach and SetParent link the object through
 * InsertUnder, tell its transform about the new parent and settle the destroy marks before
 * ActivateTree or DeactivateTree lets hooks run. An object counts as active only when its own flag
 * and those of its ancestors are set and its root lies in a scene, so detached trees stay silent.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

SceneObject::SceneObject(std::string name, std::size_t componentCapacity)
    : Object(std::move(name)) {
    components_.reserve(componentCapacity);
    // The object has no parent or scene yet, so AddComponent runs no hook here; OnCreate waits for
    // ActivateTree. Adding it first puts the Transform at index 0, which the destructor and the
    // cloner rely on.
    transform_ = static_cast<Transform*>(
        &AddComponent(std::make_unique<Transform>(), ComponentTypeOf<Transform>()));
}

SceneObject::~SceneObject() {
    // Children go while this object's components, its Transform among them, still exist.
    children_.clear();
    // Transform goes last: other components may still read it while they are freed.
    while (components_.size() > 1)
        components_.pop_back();
    components_.clear();
}

std::unique_ptr<SceneObject> SceneObject::MakeDetached(std::string name,
                                                       std::size_t componentCapacity) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name), componentCapacity));
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    return Attach(MakeDetached(std::move(name)), parent);
}

void SceneObject::InsertUnder(std::unique_ptr<SceneObject> object, SceneObject* parent,
                              Scene* scene) {
    object->parent_ = parent;
    // Only a root stores its scene; anything below finds it by walking up, so moving a subtree
    // never has to update its descendants.
    object->scene_ = parent ? nullptr : scene;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        scene->roots_.push_back(std::move(object));
    }
}

SceneObject& SceneObject::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    // Taken before the move below empties the pointer; the object itself stays at the same
    // address.
    SceneObject& attached = *object;
    Scene& scene = Engine::Current().Scenes().ActiveScene();
    // A place that is going away passes its mark to the whole new tree, so ActivateTree returns at
    // once and no hook runs.
    if (parent ? parent->destroying_ : scene.closing_) {
        attached.ForEachInHierarchy([](SceneObject& o) { o.destroying_ = true; });
    }
    InsertUnder(std::move(object), parent, &scene);
    attached.transform_->ParentChanged();
    if (attached.ActiveInHierarchy()) attached.ActivateTree();
    return attached;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        // Logged before clamping so that the message shows the rejected value: 40 is reported as
        // 40 and stored as 31.
        Log::Warning("layer " + std::to_string(layer) + " of '" + Name() +
                     "' is outside 0..31; clamped");
        layer = std::clamp(layer, 0, 31);
    }
    layer_ = layer;
}

bool SceneObject::ActiveInHierarchy() const {
    const SceneObject* object = this;
    for (; object->parent_; object = object->parent_) {
        if (!object->activeSelf_) return false;
    }
    // The loop ends at the root without testing its flag, so it is tested here along with the
    // scene.
    return object->activeSelf_ && object->scene_ != nullptr;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    bool nowActive = ActiveInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so no hooks run
    // until the parent is activated.
    if (wasActive == nowActive) return;
    if (nowActive) {
        ActivateTree();
    } else {
        DeactivateTree();
    }
}

void SceneObject::ActivateTree() {
    Engine& engine = Engine::Current();
    // Hooks may add components or children, deactivate this object again or destroy it: index
    // loops and a check after every call. What is marked for destruction never comes to life.
    auto goesOn = [this] { return !destroying_ && ActiveInHierarchy(); };
    if (destroying_) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (!component.created_) {
            // Set before the call, so OnCreate runs once even if the hook activates this tree
            // again, and later activations skip it.
            component.created_ = true;
            Engine::CallHook("OnCreate", component, &Component::OnCreate);
            if (!goesOn()) return;
        }
        if (component.enabled_) {
            engine.EnableComponent(component);
            if (!goesOn()) return;
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->activeSelf_) children_[i]->ActivateTree();
        if (!goesOn()) return;
    }
}

void SceneObject::DeactivateTree() {
    Engine& engine = Engine::Current();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        engine.DisableComponent(*components_[i]);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // A child with its own flag off was already inactive along with its subtree, so it has
        // nothing to stop.
        if (children_[i]->activeSelf_) children_[i]->DeactivateTree();
    }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component,
                                     const ComponentType& type) {
    Component& added = *component;
    added.owner_ = this;
    added.type_ = &type;
    if (Engine* engine = Engine::TryCurrent()) added.creationOrder_ = engine->NextCreationOrder();
    components_.push_back(std::move(component));
    // On an inactive or marked object created_ stays false, and ActivateTree runs OnCreate if the
    // object comes to life later.
    if (!destroying_ && ActiveInHierarchy()) {
        added.created_ = true;
        Engine::CallHook("OnCreate", added, &Component::OnCreate);
        // OnCreate may have disabled the component or deactivated the object, so both are checked
        // again.
        if (added.enabled_ && ActiveInHierarchy()) Engine::Current().EnableComponent(added);
    }
    return added;
}

SceneObject& SceneObject::Root() {
    SceneObject* object = this;
    while (object->parent_)
        object = object->parent_;
    return *object;
}

Scene* SceneObject::GetScene() const {
    const SceneObject* object = this;
    while (object->parent_)
        object = object->parent_;
    return object->scene_;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    // The walk starts at the object itself, so an object counts as its own child; SetParent relies
    // on this to refuse itself as parent.
    for (const SceneObject* object = this; object; object = object->parent_) {
        if (object == &ancestor) return true;
    }
    return false;
}

std::unique_ptr<SceneObject> SceneObject::TakeFromOwner() {
    std::vector<std::unique_ptr<SceneObject>>* siblings = nullptr;
    if (parent_) {
        siblings = &parent_->children_;
    } else if (scene_) {
        siblings = &scene_->roots_;
    }
    std::unique_ptr<SceneObject> owned;
    if (siblings) {
        auto it = std::find_if(siblings->begin(), siblings->end(),
                               [this](const auto& s) { return s.get() == this; });
        if (it != siblings->end()) {
            // Ownership leaves the list before the slot is erased, otherwise erase would destroy
            // the object.
            owned = std::move(*it);
            siblings->erase(it);
        }
    }
    parent_ = nullptr;
    scene_ = nullptr;
    return owned;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ && (parent || scene_)) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("cannot put '" + Name() + "' under its own descendant '" + parent->Name() + "'");
        return;
    }
    Transform& transform = *transform_;
    // World pose, scene and active state are read before the move, because TakeFromOwner clears
    // parent_ and scene_ and the pose would then follow the new parent.
    Vector3 position = transform.Position();
    Quaternion rotation = transform.Rotation();
    Vector3 scale = transform.LossyScale();
    Scene* scene = GetScene();
    if (!scene) scene = &Engine::Current().Scenes().ActiveScene();
    bool wasActive = ActiveInHierarchy();

    InsertUnder(TakeFromOwner(), parent, scene);
    ++Engine::Current().hierarchyEdits_;
    transform.ParentChanged();
    const bool spared = TakeMarkOfPlace(parent ? parent->destroying_ : scene->closing_);

    if (keepWorldPose) {
        transform.SetPositionAndRotation(position, rotation);
        Vector3 parentScale = parent ? parent->transform_->LossyScale() : Vector3::One();
        // World scale 2 under a parent scale of 4 gives local 0.5. A parent scale of 0 cannot be
        // divided out, so the value 2 is kept as it is.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        transform.SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                                 divide(scale.z, parentScale.z)});
    }
    // A spared object gets what it was refused while it was marked.
    bool nowActive = ActiveInHierarchy();
    if (nowActive && (!wasActive || spared)) {
        ActivateTree();
    } else if (wasActive && !nowActive) {
        DeactivateTree();
    }
}

bool SceneObject::TakeMarkOfPlace(bool placeDoomed) {
    if (placeDoomed) {
        ForEachInHierarchy([](SceneObject& o) { o.destroying_ = true; });
        return false;
    }
    // Nothing to lift when there is no mark, and a Destroy called on this object itself outlasts
    // any move.
    if (!destroying_ || destroyRequested_) return false;
    bool begun = false;
    ForEachInHierarchy([&begun](SceneObject& o) { begun = begun || o.tornDown_; });
    if (begun) {
        // Out of the tree that was to free it: it goes at the flush from where it is.
        Engine::Current().Destroy(*this);
        return false;
    }
    // Parents are visited before their children, so each o.parent_->destroying_ is already up to
    // date. If A is moved, its child B was destroyed itself and C lies under B, then A is cleared
    // while B and C stay marked. A ignores its new parent, which is known not to be doomed here.
    ForEachInHierarchy([this](SceneObject& o) {
        o.destroying_ = o.destroyRequested_ || (&o != this && o.parent_->destroying_);
    });
    return true;
}

std::size_t SceneObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    if (!parent_ && !scene_) return;
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::size_t from = SiblingIndex();
    // The list holds at least this object, so the subtraction cannot wrap; with three siblings,
    // index 9 becomes 2.
    index = std::min(index, siblings.size() - 1);
    if (Engine* engine = Engine::TryCurrent()) ++engine->hierarchyEdits_;
    std::unique_ptr<SceneObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    // The index counts positions after the removal, so it is the final one: moving A to 2 in A B C
    // leaves B C, then gives B C A.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

}  // namespace engine
