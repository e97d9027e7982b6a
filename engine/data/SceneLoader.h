#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/data/ReadContext.h"

namespace engine {

class AssetDatabase;
class SceneObject;

/// A scene being loaded in the background: progress from 0 to 1, then done.
class SceneLoad {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    /// Empty unless the load failed; a failed load leaves the current scene as it was.
    const std::string& Error() const { return error_; }

private:
    friend class SceneLoader;
    friend class BackgroundSceneLoad;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

/// Loads assets/scenes/NAME.json ({"roots": [objects...]}) in place of the active scene;
/// objects marked to survive stay. The whole scene is built and checked before the old one
/// goes, so bad data leaves the current scene untouched.
class SceneLoader {
public:
    explicit SceneLoader(AssetDatabase& assets) : assets_(assets) {}

    /// At once. False (with the message in `error` and the log) when the data is bad.
    bool Load(const std::string& name, std::string* error = nullptr);
    /// Over the next frames: the file is read in one frame and one root is built a frame; then
    /// the references are resolved and the progress is 1 for a frame, and the scene replaces the
    /// current one in the frame after. The engine steps it.
    std::shared_ptr<SceneLoad> LoadInBackground(const std::string& name);

    /// Builds every root of a scene's data, detached, with references resolved.
    static std::vector<std::unique_ptr<SceneObject>> BuildRoots(AssetDatabase& assets,
                                                                 const std::string& name);
    /// Replaces the active scene by these roots; their hooks run as they are placed.
    static void Install(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots);

private:
    AssetDatabase& assets_;
};

}  // namespace engine
