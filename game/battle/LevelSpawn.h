#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Copies a popup template at its own world pose as a child of `spawner`'s object, moves the copy
/// (keeping its world pose) under the level root above `spawner`, and activates it, so that it
/// stays where it appeared when the soldier moves or dies and goes with the level. Without a
/// level root the copy stays under `spawner`.
engine::SceneObject& SpawnPopupUnderLevel(const engine::Component& proto,
                                          const engine::Component& spawner,
                                          engine::Quaternion extraRotation);

}  // namespace Kelvo::Rankbrawl
