/*
 * Writes each position and rotation passed to OnChange onto its own transform; when that happens
 * is up to the base class.
 */
#include "game/camera/IngameFollowUpdater.h"

#include "engine/data/TypeRegistry.h"
#include "framework/helpers/TransformExtensions.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::IngameFollowUpdater, "IngameFollowUpdater");

void IngameFollowUpdater::OnChange(Kelvo::Base::PositionAndRotation posAndRot) {
    Kelvo::Base::SetPositionAndRotation(GetTransform(), posAndRot);
}

}  // namespace Kelvo::Rankbrawl
