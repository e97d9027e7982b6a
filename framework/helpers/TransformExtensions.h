#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/core/PositionAndRotation.h"

namespace Kelvo::Base {

/// A renderer that draws in a sorting layer chosen by name.
template <class T>
concept SortingLayered = std::derived_from<T, engine::Component> && requires(T& renderer) {
    renderer.sortingLayerName = std::string();
};

/// trans takes other's world position and rotation.
void SetPositionAndRotation(engine::Transform& trans, const engine::Transform& other);

/// trans takes the record's position and rotation as its world ones.
void SetPositionAndRotation(engine::Transform& trans, const PositionAndRotation& posRot);

/// other's world position and rotation become trans's local ones.
void SetLocalPositionAndRotation(engine::Transform& trans, const engine::Transform& other);

void SetLocalScaleX(engine::Transform& trans, float localscaleX);

/// The layer of trans's object and of every descendant, inactive ones included.
void SetLayerRecursive(engine::Transform& trans, int layer);

/// Every renderer on trans's object and its active descendants draws in the sorting layer
/// `name`; renderers under inactive objects keep theirs.
template <SortingLayered TRenderer = engine::Renderer>
void SetSortingLayerRecursive(engine::Transform& trans, std::string_view name) {
    for (TRenderer* renderer : trans.Owner().GetAllInChildren<TRenderer>()) {
        renderer->sortingLayerName = std::string(name);
    }
}

/// The T of t's child called `name`; nullptr when there is no such child or it has no T.
template <class T>
T* Find(const engine::Transform& t, std::string_view name) {
    engine::Transform* child = t.Find(name);
    return child ? child->Owner().Get<T>() : nullptr;
}

}  // namespace Kelvo::Base
