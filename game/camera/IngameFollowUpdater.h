#pragma once

#include "framework/camera/PositionAndRotationUpdaterBase.h"

namespace Kelvo::Rankbrawl {

/// The game's updater for the in-game follow point.
class IngameFollowUpdater : public Kelvo::Base::PositionAndRotationUpdaterBase {
protected:
    void OnChange(Kelvo::Base::PositionAndRotation posAndRot) override;
};

}  // namespace Kelvo::Rankbrawl
