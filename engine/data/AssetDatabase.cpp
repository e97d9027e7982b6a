/*
 * Loads assets and templates from JSON files, keeps them in two tables by path and hands out
 * shared pointers to them. A load checks the path, parses the file, builds the object and resolves
 * its references, which may start further loads inside it. A Transaction around each load records
 * what entered the tables, so that a failure at any depth takes out its own entries and those of
 * the loads nested in it. Assets enter their table before their fields are read and may refer to
 * one another in a circle; templates enter only when complete, and a circle among them is an
 * error.
 */
#include "engine/data/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonText.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

AssetDatabase* current = nullptr;

}  // namespace

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() {
    // Keeps Current() from returning a destroyed database; another one made current meanwhile is
    // left alone.
    if (current == this) current = nullptr;
}

AssetDatabase* AssetDatabase::Current() {
    return current;
}

void AssetDatabase::SetCurrent(AssetDatabase* database) {
    current = database;
}

bool AssetDatabase::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // With <= a trailing slash is caught too: for "a/" the second round starts at 2, the path's
    // size, and finds an empty segment. "a//b" fails the same way in its middle.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

nlohmann::json AssetDatabase::ReadJson(std::string_view path, const std::string& extension) const {
    const std::string display = std::string(path) + extension;
    if (!IsSafePath(path)) {
        throw DataError(DataErrorKind::NotAPath, display, "",
                        "not a path under the assets folder (no leading /, no ..)");
    }
    std::ifstream file(root_ + "/" + display, std::ios::binary);
    if (!file)
        throw DataError(DataErrorKind::NoSuchFile, display, "", "no such file under " + root_);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return ParseDataFile(buffer.str(), display);
}

/// One load, nested in others or not. What it puts in the tables is the outermost load's to keep:
/// it stays only once that one succeeds, and a load that fails takes out all it started.
class AssetDatabase::Transaction {
public:
    // keep_ marks where this load's entries begin. If A enters the table and then loads B, B's
    // mark is 1 and A's is 0: a failing B takes out only what came after A, while a failing A
    // takes out B as well, though B had committed.
    explicit Transaction(AssetDatabase& database)
        : database_(database), keep_(database.started_.size()) {
        ++database_.loadsInProgress_;
    }
    ~Transaction() {
        --database_.loadsInProgress_;
        if (!committed_) {
            database_.RollBack(keep_);
        } else if (database_.loadsInProgress_ == 0) {
            // Only the outermost load forgets the list; a nested one that succeeded must leave its
            // entries there in case an outer load still fails.
            database_.started_.clear();
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() { committed_ = true; }

private:
    AssetDatabase& database_;
    std::size_t keep_;
    bool committed_ = false;
};

void AssetDatabase::RollBack(std::size_t keep) {
    while (started_.size() > keep) {
        // Moved out before the pop, since the path is still needed for the erase.
        const Started entry = std::move(started_.back());
        started_.pop_back();
        if (entry.isTemplate) {
            templates_.erase(entry.path);
        } else {
            assets_.erase(entry.path);
        }
    }
}

Asset* AssetDatabase::LoadAsset(std::string_view path) {
    const std::string file = std::string(path) + ".json";
    if (auto it = assets_.find(path); it != assets_.end()) {
        // The asset found may still be in the middle of its own load, with levels at 0. The caller
        // may keep the pointer, but must not count on its fields being read or OnLoaded having
        // run.
        nesting_.Reach(it->second.levels, file);
        return it->second.value.get();
    }
    // Declared first and so destroyed last: on failure the context and the visitor are gone before
    // the rollback destroys the asset they worked on.
    Transaction load(*this);
    ReadNesting::Measure measure(nesting_);
    nlohmann::json json = ReadJson(path);
    ReadContext context(file, this);
    ReadNesting::Level level(nesting_, context);
    if (!json.is_object()) detail::Expected(json, context, "an asset object {\"class\": ...}");
    auto className = json.find("class");
    if (className == json.end() || !className->is_string()) {
        context.Fail("an asset names its class: {\"class\": \"Name\", ...fields}");
    }
    const TypeRegistry::AssetClass* type =
        TypeRegistry::Instance().FindAsset(className->get<std::string>());
    if (!type) {
        PointerScope scope(context, "class");
        context.Fail("unknown asset class '" + className->get<std::string>() + "'");
    }
    std::unique_ptr<Asset> asset = type->create();
    asset->assetPath_ = std::string(path);
    asset->assetRoot_ = root_;
    Asset* raw = asset.get();
    // In the table before its fields are read, so that assets may refer to each other.
    Loaded<Asset>& slot = assets_[std::string(path)];
    slot.value = std::move(asset);
    // Noted at once, so that anything thrown from the field reading on removes the half-read
    // asset.
    started_.push_back({false, std::string(path)});
    // The class name is not one of the asset's data fields, so it goes before the visitor sees the
    // object. The erase also invalidates className, which is why the name comes from type
    // afterwards.
    json.erase("class");
    FieldVisitor visitor(json, context);
    raw->Fields(visitor);
    visitor.Finish(type->name.c_str());
    context.ResolvePending();
    // Runs after the pending references are resolved, and before Commit, so an exception from it
    // still undoes the load.
    raw->OnLoaded();
    // The slot is still valid after nested loads, because inserting into a std::map does not move
    // its other elements.
    slot.levels = measure.Levels();
    load.Commit();
    return raw;
}

SceneObject& AssetDatabase::LoadTemplate(std::string_view path) {
    const std::string file = std::string(path) + ".json";
    if (auto it = templates_.find(path); it != templates_.end()) {
        nesting_.Reach(it->second.levels, file);
        return *it->second.value;
    }
    // If A contains B and B contains A, the second request for A finds it on the stack and reports
    // "A -> B -> A" against B.json, the file being read at that point.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) !=
        loadingTemplates_.end()) {
        std::string chain;
        for (const std::string& p : loadingTemplates_)
            chain += p + " -> ";
        throw DataError(DataErrorKind::Cycle, loadingTemplates_.back() + ".json", "",
                        "template cycle: " + chain + std::string(path));
    }
    Transaction load(*this);
    nlohmann::json json = ReadJson(path);
    loadingTemplates_.emplace_back(path);
    // Pops on a throw as well; a path left behind would make the next try at this template look
    // like a cycle.
    struct PopOnExit {
        std::vector<std::string>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{loadingTemplates_};

    ReadContext context(file, this);
    ReadNesting::Measure measure(nesting_);
    TemplateBuilder builder(*this, context);
    std::unique_ptr<SceneObject> root = builder.Build(json);
    context.SetRoots({root.get()}, false);
    context.ResolvePending();
    // Taken before the pointer is moved into the table; the object itself stays where it is.
    SceneObject& prototype = *root;
    templates_.emplace(std::string(path), Loaded<SceneObject>{std::move(root), measure.Levels()});
    started_.push_back({true, std::string(path)});
    load.Commit();
    return prototype;
}

SceneObject* AssetDatabase::FindTemplate(std::string_view path) {
    try {
        return &LoadTemplate(path);
    } catch (const DataError& error) {
        // Only a DataError becomes a log entry and nullptr; other exceptions pass through to the
        // caller.
        LogDataError(error);
        return nullptr;
    }
}

std::string AssetDatabase::PathOf(const Object* object) const {
    if (!object) return {};
    if (const auto* asset = dynamic_cast<const Asset*>(object)) {
        auto it = assets_.find(asset->AssetPath());
        // The path alone proves nothing, since an asset of another database can carry the same
        // one, so the pointers must match too.
        if (it != assets_.end() && it->second.value.get() == asset) return asset->AssetPath();
        return {};
    }
    // Templates are searched one by one, and only roots are compared: an object inside a prototype
    // gives an empty path.
    for (const auto& [path, loaded] : templates_) {
        if (loaded.value.get() == object) return path;
    }
    return {};
}

}  // namespace engine
