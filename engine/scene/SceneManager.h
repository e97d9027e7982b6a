#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Engine;

/// The loaded scenes: the active one, where new roots go, and the persistent one, which holds
/// the objects marked to survive scene changes.
class SceneManager {
public:
    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }

    /// Replaces the active scene by an empty one of this name. Every root of the old scene is
    /// torn down at once (OnDisable, OnDestroy), and so are the roots its hooks add meanwhile,
    /// for as many rounds as the frame's flush takes; what they add after that never comes to
    /// life. Call it between frames or from a hook of an object that survives.
    Scene& ReplaceActiveScene(std::string name);

    /// Moves the root of this object into the persistent scene, so that scene changes keep it.
    void MarkSurvive(SceneObject& object);

    /// Every component of class T in the loaded scenes, active scene first, in hierarchy order.
    /// Components on inactive objects only with includeInactive; disabled ones are included.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    template <class T>
    T* Find(bool includeInactive = false) const;

private:
    friend class Engine;
    void CreateInitialScenes();
    void TearDownAll(Engine& engine);
    static void TearDownScene(Engine& engine, Scene& scene);
    /// Marks everything in the scene, and from now on what joins it, for destruction.
    static void Close(Scene& scene);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
};

template <class T>
std::vector<T*> SceneManager::FindAll(bool includeInactive) const {
    std::vector<T*> all;
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            for (T* found : scene->Root(i).GetAllInChildren<T>(includeInactive)) {
                all.push_back(found);
            }
        }
    }
    return all;
}

template <class T>
T* SceneManager::Find(bool includeInactive) const {
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (T* found = scene->Root(i).GetInChildren<T>(includeInactive)) return found;
        }
    }
    return nullptr;
}

}  // namespace engine
