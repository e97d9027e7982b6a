#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetDatabase;
class Object;
class SceneObject;

/// What a writer needs to turn references back into data: the tree's roots (for paths) and
/// the asset database (for asset and template names).
class WriteContext {
public:
    WriteContext(std::vector<const SceneObject*> roots, bool sceneRoots, const AssetDatabase* assets)
        : roots_(std::move(roots)), sceneRoots_(sceneRoots), assets_(assets) {}

    /// The data form of a reference to this object (null for none).
    nlohmann::json Reference(const Object* object) const;

private:
    std::vector<const SceneObject*> roots_;
    bool sceneRoots_;
    const AssetDatabase* assets_;
};

}  // namespace engine
