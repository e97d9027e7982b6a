#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Asset.h"
#include "engine/data/DataError.h"
#include "engine/data/DataErrorCapture.h"
#include "engine/data/ReadNesting.h"

namespace engine {

class Object;
class SceneObject;

/// The designer's data under one assets folder. An asset or a template is named by its path
/// under the folder without ".json" ("values/GameState", "templates/soldiers/Archer"), loaded
/// once on first use and kept, shared, for the database's life. A load that fails keeps
/// nothing it started, not even the files it finished reading on the way (they may refer to it),
/// and reports one message naming the file, the place in it and what was expected. No reading
/// nests deeper than ReadNesting allows.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The database the running game reads from; nullptr until one is made current.
    static AssetDatabase* Current();
    static void SetCurrent(AssetDatabase* database);

    const std::string& Root() const { return root_; }

    /// An asset of class T, or nullptr after logging why not.
    template <class T>
    T* Load(std::string_view path);
    /// A template's prototype: a tree kept outside every scene, to spawn copies of. nullptr
    /// after logging why not.
    SceneObject* FindTemplate(std::string_view path);

    /// Throwing forms, for readers: a DataError names what is wrong.
    Asset* LoadAsset(std::string_view path);
    SceneObject& LoadTemplate(std::string_view path);

    /// The path of a loaded asset or of a template prototype's root; empty for anything else.
    std::string PathOf(const Object* object) const;

    /// The JSON of a file under the folder; a DataError with line and column when malformed.
    nlohmann::json ReadJson(std::string_view path, const std::string& extension = ".json") const;
    /// Whether a path is one the database may read: relative, no "..", no backslash.
    static bool IsSafePath(std::string_view path);

    /// How deep the reading in progress stands, for the readers of trees and references.
    ReadNesting& Nesting() { return nesting_; }

private:
    class Transaction;
    /// An entry a load in progress put in a table.
    struct Started {
        bool isTemplate;
        std::string path;
    };
    /// Takes out the entries started after the first `keep`, the latest first.
    void RollBack(std::size_t keep);

    /// A file read, and the levels its reading took (none while it is read).
    template <class T>
    struct Loaded {
        std::unique_ptr<T> value;
        int levels = 0;
    };

    std::string root_;
    std::map<std::string, Loaded<Asset>, std::less<>> assets_;
    std::map<std::string, Loaded<SceneObject>, std::less<>> templates_;
    std::vector<std::string> loadingTemplates_;
    std::vector<Started> started_;
    int loadsInProgress_ = 0;
    ReadNesting nesting_;
};

template <class T>
T* AssetDatabase::Load(std::string_view path) {
    try {
        Asset* asset = LoadAsset(path);
        if (T* typed = dynamic_cast<T*>(asset)) return typed;
        Log::Error("the asset '" + std::string(path) + "' is not of the class asked for");
    } catch (const DataError& error) {
        LogDataError(error);
    }
    return nullptr;
}

}  // namespace engine
