/*
 * Defines the destructor where SceneObject is complete, as deleting roots requires.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
