#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/Alliance.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierBehaviour.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/GameState.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Rankbrawl::testing {

/// A behaviour for tests: it logs each walking step under its soldier's name, can hold the
/// wanted speed at a set value, and can strike the next opponent within `reach` every
/// `interval` seconds of its own walking steps.
class TestBehaviour : public SoldierBehaviour {
public:
    float forcedSpeed = -1;  ///< < 0: leaves the wanted speed alone
    float reach = 0;         ///< 0: never strikes
    float damage = 1;
    float interval = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void OnUpdate(float& wantedSpeed) override;

    static std::vector<std::string>& Steps();

private:
    float cooldown_ = 0;
};

/// A level on a straight 20-unit path along +z from the origin (so percent p stands at
/// z = 20 p), its two armies reading values/GameState, and a small soldier template. Soldiers
/// are spawned under the level root at a slot of their army.
class BattleFixture : public ::testing::Test {
protected:
    static constexpr float kPathLength = 20;

    void SetUp() override;
    void TearDown() override;

    /// A soldier of the army at `slot` units from its own end of the path: by default one with
    /// the TestBehaviour; `kind` may also be "Melee", "Lancer" or "Archer".
    Soldier& AddSoldier(Alliance alliance, float slot, const std::string& name = "",
                        const std::string& kind = "Soldier");
    /// Puts a soldier at a percent at once.
    static void PlaceAt(Soldier& soldier, double percent);
    void SetPhase(GameState state);
    void Step(int frames = 1);

    engine::fixtures::DataFixture data_;
    engine::SceneObject* levelObject_ = nullptr;
    Level* level_ = nullptr;
    SoldierManager* registry_ = nullptr;
    GameStateValue* phase_ = nullptr;
    int spawned_ = 0;
};

}  // namespace Kelvo::Rankbrawl::testing
