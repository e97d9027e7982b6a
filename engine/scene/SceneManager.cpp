#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::CreateInitialScenes() {
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("Persistent");
}

void SceneManager::TearDownScene(Engine& engine, Scene& scene) {
    // Roots a hook adds during the teardown go too, round after round as in the frame's flush;
    // past the same limit the scene closes, so that what is added then never comes to life.
    std::vector<ObjectHandle> round;
    for (int pass = 0; !scene.roots_.empty(); ++pass) {
        if (pass == Engine::kFlushPasses) {
            Log::Warning("objects spawned in OnDestroy rounds past the limit, as scene '" +
                         scene.Name() + "' is torn down, never come to life");
            Close(scene);
        }
        round.clear();
        for (const auto& root : scene.roots_)
            round.push_back(root->Handle());
        for (auto handle = round.rbegin(); handle != round.rend(); ++handle) {
            auto* root = static_cast<SceneObject*>(Object::Resolve(*handle));
            if (root && root->scene_ == &scene) engine.DestroyImmediate(*root);
        }
    }
}

void SceneManager::Close(Scene& scene) {
    scene.closing_ = true;
    for (const auto& root : scene.roots_) {
        root->ForEachInHierarchy([](SceneObject& o) { o.destroying_ = true; });
    }
}

void SceneManager::TearDownAll(Engine& engine) {
    // The engine is going: what hooks add to a scene already torn down never comes to life.
    TearDownScene(engine, *active_);
    Close(*active_);
    TearDownScene(engine, *persistent_);
    Close(*persistent_);
    TearDownScene(engine, *active_);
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
    ++Engine::Current().hierarchyEdits_;
    if (root.TakeMarkOfPlace(persistent_->closing_) && root.ActiveInHierarchy()) {
        root.ActivateTree();
    }
}

}  // namespace engine
