#include "app/AssetCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataError.h"
#include "engine/data/DataErrorCapture.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace rankbrawl {
namespace {

namespace fs = std::filesystem;

enum class Kind { Asset, Template, Scene };

struct DataFile {
    /// Under the assets folder, without ".json": how the database names it.
    std::string path;
    Kind kind;
};

constexpr std::string_view kScenes = "scenes/";
constexpr std::string_view kTemplates = "templates/";

Kind KindOf(const std::string& path) {
    if (path.starts_with(kScenes)) return Kind::Scene;
    if (path.starts_with(kTemplates)) return Kind::Template;
    return Kind::Asset;
}

/// Every *.json under the folder, sorted by path; a folder that cannot be listed is a problem.
std::vector<DataFile> ListDataFiles(const fs::path& root, std::vector<std::string>& problems) {
    std::vector<DataFile> files;
    std::error_code error;
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored) || it->path().extension() != ".json") continue;
        std::string relative = it->path().lexically_relative(root).generic_string();
        relative.resize(relative.size() - std::string_view(".json").size());
        files.push_back({relative, KindOf(relative)});
    }
    if (error) {
        problems.push_back(root.generic_string() + ": cannot list the folder: " + error.message());
    }
    std::sort(files.begin(), files.end(),
              [](const DataFile& a, const DataFile& b) { return a.path < b.path; });
    return files;
}

/// Makes a database current for one load, as the running game's would be.
class CurrentDatabase {
public:
    explicit CurrentDatabase(engine::AssetDatabase& database)
        : previous_(engine::AssetDatabase::Current()) {
        engine::AssetDatabase::SetCurrent(&database);
    }
    ~CurrentDatabase() { engine::AssetDatabase::SetCurrent(previous_); }
    CurrentDatabase(const CurrentDatabase&) = delete;
    CurrentDatabase& operator=(const CurrentDatabase&) = delete;

private:
    engine::AssetDatabase* previous_;
};

/// "Panel/Badge": where an object stands in its tree, from the root.
std::string ObjectPath(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::SceneObject* up = object.Parent(); up; up = up->Parent())
        path = up->Name() + "/" + path;
    return path;
}

/// UI pictures are only loaded once drawn: look each one up, so that a broken one is found
/// before a player sees its plain colour.
void CheckSprites(const engine::AssetDatabase& assets, const engine::SceneObject& root) {
    for (const engine::ui::Image* image : root.GetAllInChildren<engine::ui::Image>(true)) {
        if (image->sprite.empty()) continue;
        std::string problem;
        if (!engine::Texture::Load(assets.Root(), image->sprite, problem)) {
            engine::Log::Error("UI sprite '" + image->sprite + "' of '" +
                               ObjectPath(image->Owner()) + "': " + problem);
        }
    }
}

void Load(engine::AssetDatabase& assets, const DataFile& file) {
    switch (file.kind) {
        case Kind::Asset:
            assets.LoadAsset(file.path);
            return;
        case Kind::Template:
            CheckSprites(assets, assets.LoadTemplate(file.path));
            return;
        case Kind::Scene:
            // The roots are built, checked and dropped: the running scene is not touched.
            for (const auto& root :
                 engine::SceneLoader::BuildRoots(assets, file.path.substr(kScenes.size()))) {
                CheckSprites(assets, *root);
            }
            return;
    }
}

struct Problem {
    /// The problem itself: the same one reached from two files is reported once.
    std::string message;
    /// As printed.
    std::string line;
};

/// A data error belongs to its own file; reached through another's reference, it says from where,
/// or a missing file would not point back to its referrer.
Problem Placed(const engine::DataError& error, const std::string& display) {
    std::string line = error.what();
    if (error.File() != display) line += " (reached from " + display + ")";
    return {error.what(), line};
}

/// The problems of one file: what the load threw, the data errors it logged on the way (a
/// material's missing texture, say), and its other error lines.
std::vector<Problem> CheckFile(const std::string& root, const DataFile& file) {
    const std::string display = file.path + ".json";
    std::vector<Problem> found;
    engine::LogCapture log;
    engine::DataErrorCapture dataErrors;
    {
        engine::AssetDatabase assets(root);
        CurrentDatabase current(assets);
        try {
            Load(assets, file);
        } catch (const engine::DataError& error) {
            found.push_back(Placed(error, display));
        } catch (const std::exception& error) {
            std::string message = engine::DataError::Format(
                display, "", std::string("failed while loading: ") + error.what());
            found.push_back({message, message});
        }
    }
    for (const engine::DataError& error : dataErrors.Errors())
        found.push_back(Placed(error, display));
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        std::string message = display + ": " + line.text;
        found.push_back({message, message});
    }
    return found;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int CheckAssets(const std::string& dir, std::ostream& out, std::ostream& problems) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        problems << "rankbrawl check-assets: '" << dir << "' "
                 << (fs::exists(dir, error) ? "is not a folder" : "does not exist") << "\n";
        return 2;
    }
    std::optional<engine::Engine> engine;
    if (!engine::Engine::TryCurrent()) engine.emplace();

    std::vector<std::string> listing;
    const std::vector<DataFile> files = ListDataFiles(fs::path(dir).lexically_normal(), listing);
    std::set<std::string> reported;
    auto report = [&](const Problem& problem) {
        if (reported.insert(problem.message).second) problems << problem.line << "\n";
    };
    for (const std::string& line : listing)
        report({line, line});
    for (const DataFile& file : files) {
        for (const Problem& problem : CheckFile(dir, file))
            report(problem);
    }
    out << "checked " << Counted(files.size(), "file", "files") << ": "
        << Counted(reported.size(), "problem", "problems") << "\n";
    return reported.empty() ? 0 : 1;
}

}  // namespace rankbrawl
