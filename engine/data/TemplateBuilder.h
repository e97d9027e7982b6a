#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/data/ReadContext.h"

namespace engine {

class AssetDatabase;
class SceneObject;

/// Builds detached object trees from their data form (templates and scene roots):
///   {"name": "Archer", "layer": "Soldier", "active": true,
///    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
///    "components": [{"class": "Soldier", "walkSpeed": 3}, ...],
///    "children": [{...}, {"template": "templates/soldiers/Archer", "name": "Archer 2",
///                         "overrides": [{"path": ".", "component": "SoldierSetup",
///                                        "fields": {"startPostion": 4}}]}]}
/// Nothing is attached and no hook runs: the caller resolves the deferred references and
/// places the tree when every part of it is sound.
class TemplateBuilder {
public:
    TemplateBuilder(AssetDatabase& assets, ReadContext& context)
        : assets_(assets), context_(context) {}

    std::unique_ptr<SceneObject> Build(const nlohmann::json& json);
    /// Places a built tree under parent (nullptr: a root of the active scene); its hooks run.
    static SceneObject& Place(std::unique_ptr<SceneObject> tree, SceneObject* parent);

private:
    std::unique_ptr<SceneObject> BuildPlain(const nlohmann::json& json);
    std::unique_ptr<SceneObject> BuildInstance(const nlohmann::json& json);
    void ReadCommon(const nlohmann::json& json, SceneObject& object);
    void ReadComponents(const nlohmann::json& json, SceneObject& object);
    void ReadChildren(const nlohmann::json& json, SceneObject& object);
    void ReadOverrides(const nlohmann::json& json, SceneObject& instance);

    AssetDatabase& assets_;
    ReadContext& context_;
};

/// The data form of a live tree, as TemplateBuilder reads it (nested instances come out
/// expanded). References outside the tree are written as assets or templates when they are
/// one, else as {"external": name}.
nlohmann::json WriteTree(const SceneObject& root, const AssetDatabase* assets);

}  // namespace engine
