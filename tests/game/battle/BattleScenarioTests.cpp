/*
 * Plays the real Battle scene from the repository's assets, without the small templates of the
 * battle fixture. SetUp makes the asset database current, loads the scene and runs one frame so
 * that the armies have their soldiers; the tests then step the engine until one side is gone or an
 * arrow is in the air. They check what is left in the level's object tree afterwards, and that no
 * error was logged on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "game/battle/ArmyController.h"
#include "game/battle/Arrow.h"
#include "game/battle/DamageValue.h"
#include "game/battle/Health.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/PlayerArmyController.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierBehaviourArcher.h"
#include "game/battle/SoldierBehaviourBasic.h"
#include "game/battle/SoldierBehaviourLance.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

// Four steps up from this source file lead through battle, game and tests to the repository root.
// Moving the file to another depth means changing the number of steps.
std::filesystem::path RepoAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "assets";
}

// Counts objects, the root among those visited, so an object adds at most one.
template <class T>
int CountUnder(engine::SceneObject& root) {
    int count = 0;
    root.ForEachInHierarchy([&count](engine::SceneObject& object) {
        if (object.Get<T>()) ++count;
    });
    return count;
}

// The developer scene Battle builds the first level, with armies of all three kinds, and
// starts the fight by itself; the real behaviours fight it out.
class BattleScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current database is set before the scene is loaded, and the seed before anything in
        // the scene can draw a random number.
        engine::AssetDatabase::SetCurrent(&assets_);
        engine::Random::InitState(11);
        std::string error;
        ASSERT_TRUE(engine::SceneLoader(assets_).Load("Battle", &error)) << error;
        level_ = engine_.Scenes().Find<Level>();
        ASSERT_NE(level_, nullptr);
        engine_.Step();  // the armies gather their soldiers on their first frame
        for (const auto& army : level_->armies)
            armies_.push_back(army.Get());
        // OneSideGone reads entries 0 and 1 directly, so the tests must not go on with fewer than
        // two armies.
        ASSERT_EQ(armies_.size(), 2u);
    }
    // The current database is a global pointer to a member of this fixture, so it is cleared
    // before that member is destroyed.
    void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

    bool OneSideGone() const {
        return armies_[0]->soldiers.empty() || armies_[1]->soldiers.empty();
    }
    /// Steps until one side is gone, at most a minute of game time; the frames it took.
    int FightToTheEnd() {
        // Running out of time returns 3600 with both sides still standing, so the caller has to
        // ask OneSideGone which way it ended.
        int frames = 0;
        while (!OneSideGone() && frames < 60 * 60) {
            engine_.Step();
            ++frames;
        }
        return frames;
    }

    // Members are destroyed in reverse order, so the database goes before the engine. The log
    // capture exists before SetUp runs, so loading the scene is covered by the error checks as
    // well.
    engine::Engine engine_;
    engine::AssetDatabase assets_{RepoAssets().string()};
    engine::LogCapture log_;
    Level* level_ = nullptr;
    std::vector<ArmyController*> armies_;
};

TEST_F(BattleScenarioTest, MixedArmiesFightToTheEndAndLeaveNoNumbersOrEffectsBehind) {
    // A set folds repeated kinds together, so a size of 3 means that each kind occurs at least
    // once in the two armies taken together.
    std::set<std::string> kinds;
    for (ArmyController* army : armies_) {
        for (const auto& soldier : army->soldiers) {
            if (soldier->Get<SoldierBehaviourBasic>()) kinds.insert("melee");
            if (soldier->Get<SoldierBehaviourLance>()) kinds.insert("lance");
            if (soldier->Get<SoldierBehaviourArcher>()) kinds.insert("archer");
        }
    }
    EXPECT_EQ(kinds.size(), 3u);

    const int frames = FightToTheEnd();
    ASSERT_TRUE(OneSideGone()) << "after " << frames << " frames";
    EXPECT_GT(frames, 60) << "the armies start apart and walk before they meet";
    EXPECT_GT(CountUnder<DamageValue>(level_->Owner()), 0) << "numbers float up while they fight";

    // Three seconds at 60 frames each, time for the last numbers and effects to run out.
    engine_.StepFrames(60 * 3);
    // Only the bars' own inactive templates remain.
    int shown = 0;
    level_->Owner().ForEachInHierarchy([&](engine::SceneObject& object) {
        if (object.Get<DamageValue>() && object.ActiveSelf()) ++shown;
    });
    EXPECT_EQ(shown, 0);
    int effects = 0;
    // Looks only at direct children of the level, so particle systems deeper in the tree are not
    // counted.
    for (std::size_t i = 0; i < level_->Owner().ChildCount(); ++i) {
        if (level_->Owner().Child(i).Get<engine::ParticleSystem>()) ++effects;
    }
    EXPECT_EQ(effects, 0) << "death effects end themselves";
    for (const engine::LogLine& line : log_.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

TEST_F(BattleScenarioTest, DestroyingTheLevelMidFightTakesTheArrowsInFlightWithIt) {
    // Refs turn false when their arrow is destroyed; plain pointers could not be tested after the
    // level is gone.
    std::vector<engine::Ref<Arrow>> arrows;
    // Stops at the first frame that has an arrow, so the level is destroyed while that arrow is
    // new. The limit is 1200 frames, or 20 seconds.
    for (int frame = 0; frame < 60 * 20 && arrows.empty(); ++frame) {
        engine_.Step();
        for (std::size_t i = 0; i < level_->Owner().ChildCount(); ++i) {
            if (auto* arrow = level_->Owner().Child(i).Get<Arrow>()) arrows.emplace_back(arrow);
        }
    }
    ASSERT_FALSE(arrows.empty()) << "the archers shot";
    engine::Destroy(level_->Owner());
    // One more frame lets the destruction take effect before the refs are read.
    engine_.Step();
    for (const engine::Ref<Arrow>& arrow : arrows)
        EXPECT_FALSE(arrow);
    for (const engine::LogLine& line : log_.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
