/*
 * Spawns a popup at its template's pose, hands it to the level and only then activates it.
 */
#include "game/battle/LevelSpawn.h"

#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/helpers/ComponentExtensions.h"
#include "game/battle/Level.h"

namespace Kelvo::Rankbrawl {

engine::SceneObject& SpawnPopupUnderLevel(const engine::Component& proto,
                                          const engine::Component& spawner,
                                          engine::Quaternion extraRotation) {
    const engine::Transform& pose = proto.GetTransform();
    // The extra rotation is multiplied on the right, so it turns the copy about the template's own
    // axes, not the world's.
    engine::SceneObject& copy = engine::Spawn(proto.Owner(), pose.Position(),
                                              pose.Rotation() * extraRotation, &spawner.Owner());
    Level* level = nullptr;
    if (Kelvo::Base::TryGetComponentInParent(spawner, level)) {
        copy.SetParent(&level->Owner(), true);
    }
    // Needed because a template is normally inactive.
    copy.SetActive(true);
    return copy;
}

}  // namespace Kelvo::Rankbrawl
