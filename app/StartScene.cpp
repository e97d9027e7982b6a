/*
 * Resolves a scene name to a JSON file under the assets root and loads it, treating a missing file
 * as an error only when the caller named the scene.
 */
#include "app/StartScene.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace rankbrawl {

bool LoadStartScene(engine::AssetDatabase& assets, const std::optional<std::string>& named) {
    const std::string name = named.value_or(kStartScene);
    const auto file = std::filesystem::path(assets.Root()) / "scenes" / (name + ".json");
    // The test is on whether a name was given, not on its text, so asking for kStartScene by name
    // fails here too when its file is missing.
    if (named && !std::filesystem::exists(file)) {
        engine::Log::Error("no scene '" + name + "': there is no file " + file.string());
        return false;
    }
    if (!std::filesystem::exists(file)) {
        engine::Log::Warning("no scene '" + name + "' (" + file.string() +
                             "): running an empty one");
        engine::Engine::Current().Scenes().ReplaceActiveScene(name);
        engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
        // With +z ahead and positive pitch looking down, the centre of the view meets y = 0 near z
        // = 2.9 (6 / tan 25° is about 12.9, less 10).
        camera.GetTransform().SetPositionAndRotation({0, 6, -10},
                                                     engine::Quaternion::Euler(25, 0, 0));
        camera.Add<engine::Camera>();
        engine::SceneObject& light = engine::SceneObject::Create("Sun");
        light.GetTransform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
        light.Add<engine::Light>();
        return true;
    }
    std::string error;
    return engine::SceneLoader(assets).Load(name, &error);
}

}  // namespace rankbrawl
