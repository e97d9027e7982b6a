#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

void SceneManager::CreateInitialScenes() {
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("Persistent");
}

void SceneManager::TearDownScene(Engine& engine, Scene& scene) {
    // Roots added by a hook during the teardown go too.
    while (!scene.roots_.empty()) engine.DestroyImmediate(*scene.roots_.back());
}

void SceneManager::TearDownAll(Engine& engine) {
    TearDownScene(engine, *active_);
    TearDownScene(engine, *persistent_);
}

Scene& SceneManager::ReplaceActiveScene(std::string name) {
    TearDownScene(Engine::Current(), *active_);
    active_ = std::make_unique<Scene>(std::move(name));
    return *active_;
}

void SceneManager::MarkSurvive(SceneObject& object) {
    SceneObject& root = object.Root();
    if (root.scene_ == persistent_.get()) return;
    std::unique_ptr<SceneObject> owned = root.TakeFromOwner();
    root.scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

}  // namespace engine
