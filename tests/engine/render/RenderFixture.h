#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Window.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {

/// A small arena written as data: a camera above and behind the origin looking down at it,
/// a sun, a green ground plane and a red 2-unit box standing on it at the origin.
inline const char* kArenaTemplate = R"({
  "name": "Arena",
  "children": [
    {"name": "Camera", "transform": {"position": [0, 5, -10], "rotation": [20, 0, 0]},
     "components": [{"class": "Camera", "clearColor": "#3366CC"}]},
    {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
     "components": [{"class": "Light", "color": "#FFFFFF", "intensity": 0.8,
                     "ambientColor": "#404040"}]},
    {"name": "Ground",
     "components": [{"class": "MeshRenderer", "mesh": {"primitive": "Plane", "size": [40, 1, 40]},
                     "materials": ["materials/Grass"]}]},
    {"name": "Box", "transform": {"position": [0, 1, 0]},
     "components": [{"class": "MeshRenderer", "mesh": {"primitive": "Box", "size": [2, 2, 2]},
                     "materials": ["materials/Red"]}]}
  ]
})";

inline SceneObject& Child(SceneObject& root, const char* path) {
    Transform* found = root.GetTransform().Find(path);
    if (!found) throw std::runtime_error(std::string("no ") + path + " under " + root.Name());
    return found->Owner();
}

/// The arena's assets, in a temporary folder, with the renderer as the engine's service.
class ArenaFixture {
public:
    ArenaFixture() {
        data.WriteAll({{"templates/Arena.json", kArenaTemplate},
                       {"materials/Grass.json", R"({"class": "Material", "color": "#40C040"})"},
                       {"materials/Red.json", R"({"class": "Material", "color": "#E02020"})"}});
    }

    SceneObject& SpawnArena() {
        SceneObject& prototype = data.Assets().LoadTemplate("templates/Arena");
        return Spawn(prototype);
    }
    RenderSystem& Renderer() { return data.GetEngine().Service<RenderSystem>(); }

    DataFixture data;
};

/// Copies the repository's assets folder, every file of it, into the fixture's folder.
inline void CopyRepositoryData(DataFixture& data) {
    const std::filesystem::path assets =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
        "assets";
    std::filesystem::copy(assets, data.Assets().Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

/// An offscreen window (SDL's offscreen driver: EGL on the software rasteriser) whose GL
/// context the renderer draws with.
class GlContext {
public:
    GlContext() {
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        options.resizable = false;
        opened_ = window.Open(options, &error);
    }
    bool Opened() const { return opened_; }

    Window window;
    std::string error;

private:
    bool opened_ = false;
};

}  // namespace engine::fixtures
