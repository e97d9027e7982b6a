#pragma once

#include "engine/scene/Component.h"
#include "game/battle/Alliance.h"

namespace Kelvo::Rankbrawl {

class Soldier;

/// Where a level designer puts a soldier: its army and its slot. The soldier copies both when
/// it is created and disables this component.
class SoldierSetup : public engine::Component {
public:
    Alliance alliance = Alliance::Player;
    /// A distance along the path, in scene units: from the path's start for the player's army,
    /// from its end for the enemy's.
    float startPosition = 0;
    /// Not read in play.
    engine::Ref<Soldier> soldier;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace Kelvo::Rankbrawl
