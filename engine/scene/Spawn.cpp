/*
 * Copies a tree of scene objects in two passes. CopyTree first builds the objects with blank
 * components and records each original with its copy in the CloneMap; CopyFields fills in the
 * fields only afterwards, when the map knows every counterpart, so a reference to an object later
 * in the tree can still be redirected. SpawnMapped then sets the pose and attaches the copy, and
 * only that last step lets hooks run.
 */
#include "engine/scene/Spawn.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine {

Object* CloneMap::Find(const Object* original) const {
    if (!original) return nullptr;
    if (!sorted_) {
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const Pair& a, const Pair& b) { return a.key < b.key; });
        sorted_ = true;
    }
    const std::uint64_t key = Key(original->Handle());
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    // lower_bound stops at the first key not below the wanted one, so equality must be tested. An
    // original outside the tree gives nullptr, and Remap then keeps the original reference.
    return it != pairs_.end() && it->key == key ? it->copy : nullptr;
}

class ObjectCloner {
public:
    explicit ObjectCloner(CloneMap& map) : map_(map) {}

    /// Makes room for the copy of the tree, so that it is built without growing anything.
    void Reserve(const SceneObject& original) {
        std::size_t objects = 0;
        std::size_t components = 0;
        Count(original, objects, components);
        // The map takes objects and components, pairs_ components only: two objects with three
        // components each need 8 and 6 places.
        map_.Reserve(objects + components);
        pairs_.reserve(components);
    }

    std::unique_ptr<SceneObject> CopyTree(const SceneObject& original) {
        // MakeDetached already creates the Transform, so it is paired by hand below and the loop
        // starts at 1. Destroy marks are not copied, so a copy of a marked object starts unmarked.
        std::unique_ptr<SceneObject> copy =
            SceneObject::MakeDetached(original.Name(), original.components_.size());
        copy->children_.reserve(original.children_.size());
        copy->layer_ = original.layer_;
        copy->activeSelf_ = original.activeSelf_;
        map_.Add(original, *copy);
        map_.Add(*original.transform_, *copy->transform_);
        pairs_.push_back({original.transform_, copy->transform_});
        for (std::size_t i = 1; i < original.components_.size(); ++i) {
            const Component& source = *original.components_[i];
            // The copy has no scene yet, so adding the component runs no hooks even when the
            // copied active flag is set.
            Component& blank = source.Type().addBlank(*copy);
            map_.Add(source, blank);
            pairs_.push_back({&source, &blank});
        }
        for (const auto& child : original.children_) {
            std::unique_ptr<SceneObject> childCopy = CopyTree(*child);
            // Linked directly, without Attach, so the tree stays detached and inactive while it
            // grows.
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
        return copy;
    }

    static SceneObject& Attach(std::unique_ptr<SceneObject> copy, SceneObject* parent) {
        return SceneObject::Attach(std::move(copy), parent);
    }

    void CopyFields() {
        for (auto [source, copy] : pairs_)
            copy->CopyFrom(*source, map_);
    }

private:
    static void Count(const SceneObject& object, std::size_t& objects, std::size_t& components) {
        ++objects;
        components += object.components_.size();
        for (const auto& child : object.children_)
            Count(*child, objects, components);
    }

    CloneMap& map_;
    std::vector<std::pair<const Component*, Component*>> pairs_;
};

std::unique_ptr<SceneObject> CopyDetached(const SceneObject& original, CloneMap& map) {
    ObjectCloner cloner(map);
    cloner.Reserve(original);
    std::unique_ptr<SceneObject> copy = cloner.CopyTree(original);
    cloner.CopyFields();
    return copy;
}

namespace detail {

SceneObject& SpawnMapped(const SceneObject& original, const Vector3* position,
                         const Quaternion* rotation, SceneObject* parent, CloneMap& map) {
    std::unique_ptr<SceneObject> copy = CopyDetached(original, map);
    Transform& transform = copy->GetTransform();
    // Without a pose the copied local one stays.
    if (position && rotation) {
        // The pose is set before the copy comes to life, so its hooks see it in place.
        if (parent) {
            // The copy is not under its parent yet and its own setters would take a world pose as
            // local, so it is converted here. With an unrotated, unscaled parent at x = 10, world
            // x = 12 becomes local x = 2.
            const Transform& parentTransform = parent->GetTransform();
            transform.SetLocalPosition(parentTransform.InverseTransformPoint(*position));
            transform.SetLocalRotation(Quaternion::Inverse(parentTransform.Rotation()) * *rotation);
        } else {
            transform.SetLocalPosition(*position);
            transform.SetLocalRotation(*rotation);
        }
    }
    return ObjectCloner::Attach(std::move(copy), parent);
}

}  // namespace detail

SceneObject& Spawn(const SceneObject& original, SceneObject* parent) {
    CloneMap map;
    return detail::SpawnMapped(original, nullptr, nullptr, parent, map);
}

SceneObject& Spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                   SceneObject* parent) {
    CloneMap map;
    return detail::SpawnMapped(original, &position, &rotation, parent, map);
}

}  // namespace engine
