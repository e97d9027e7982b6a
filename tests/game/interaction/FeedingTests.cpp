/*
 * Checks feeding on the real first level, from the tap to the upgraded soldier, and the food pile
 * that shrinks as soldiers eat. Feeding raises FoodUsed and SoldierUpgraded on the central bus;
 * Timeline notes the frame of each, so the tests can compare timing in whole frames. Pile tests
 * raise FoodUsed themselves and need no soldier. The upgrade replaces the Soldier object, so
 * pointers and references taken before it must not be used after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/FoodUsed.h"
#include "framework/core/events/SoldierUpgraded.h"
#include "game/battle/DamageValue.h"
#include "game/battle/Level.h"
#include "game/battle/PlayerArmyController.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/battle/SoldierUpgrade.h"
#include "game/flow/LevelMode.h"
#include "game/interaction/FoodStorage.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

using Kelvo::Events::CentralBus;

/// Records the frame of each event of one kind while it lives.
template <class E>
class Timeline {
public:
    // The instance is published before subscribing, so an event that arrives straight away has
    // somewhere to be recorded. Destruction goes the other way round.
    Timeline() {
        current = this;
        CentralBus::Subscribe<E>(Handler());
    }
    ~Timeline() {
        CentralBus::Unsubscribe<E>(Handler());
        current = nullptr;
    }
    std::vector<std::uint64_t> frames;

private:
    // The bus calls a static function, which finds its recorder here. Each event type has its own
    // pointer, so timelines of different events can live together, but two of the same type would
    // take it from each other.
    static inline Timeline* current = nullptr;
    static void Record(E&) {
        if (current) current->frames.push_back(engine::Time::FrameCount());
    }
    // Built from the same function for both calls, so unsubscribing names the handler that was
    // subscribed.
    static engine::Delegate<void(E&)> Handler() {
        return engine::Delegate<void(E&)>::template FromFunction<&Record>();
    }
};

/// The first level as the game builds it, in its feeding phase.
class FeedingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game_.Load("Main", &error)) << error;
        game_.Step(2);
        mode_ = game_.GetEngine().Scenes().Find<LevelMode>();
        ASSERT_NE(mode_, nullptr);
        ASSERT_EQ(mode_->gameState->Value(), GameState::Feed);
        level_ = mode_->level.Get();
    }
    void TearDown() override { EXPECT_EQ(game_.ErrorCount(), 0u) << game_.ErrorLines(); }

    // Collected anew on each call, because an upgrade swaps one of the objects for another.
    std::vector<Soldier*> Players() const {
        std::vector<Soldier*> players;
        for (Soldier* soldier : level_->SoldierManager()->GetItems()) {
            if (soldier->Alliance() == Alliance::Player) players.push_back(soldier);
        }
        return players;
    }
    Soldier* Enemy() const {
        for (Soldier* soldier : level_->SoldierManager()->GetItems()) {
            if (soldier->Alliance() == Alliance::Enemy) return soldier;
        }
        return nullptr;
    }
    std::uint64_t Frame() { return engine::Time::FrameCount(); }
    void Tap(const Soldier& soldier) {
        game_.Click(GameScenario::ScreenPointOf(soldier.GetTransform().Position() +
                                                engine::Vector3(0, 1, 0)));
    }

    GameScenario game_;
    LevelMode* mode_ = nullptr;
    Level* level_ = nullptr;
};

TEST_F(FeedingTest, AFedSoldierEatsFillsItsBarAndIsReplacedByItsUpgradedForm) {
    Soldier& fed = *Players()[1];
    // These values are copied out now, as the soldier they come from is gone when they are
    // compared with its replacement.
    const double percent = fed.GetPercent();
    const float slot = fed.StartPosition();
    const engine::Quaternion facing = fed.GetTransform().Rotation();
    const std::string upgradedName = fed.upgradeTo->Owner().Name();
    SoldierUpgrade& bar = *fed.upgrade;
    // Turns false once the soldier is destroyed, which is how the loops below notice the swap.
    engine::Ref<Soldier> watch(&fed);

    Timeline<Kelvo::Events::FoodUsed> food;
    Timeline<Kelvo::Events::SoldierUpgraded> upgraded;
    const std::uint64_t start = Frame();
    fed.StartFeed();
    fed.StartFeed();  // a second tap while it eats changes nothing
    std::vector<float> fills;
    int popups = 0;
    while (watch && Frame() < start + 200) {
        game_.Step();
        if (bar.Owner().ActiveSelf())
            fills.push_back(bar.fillRenderer->GetTransform().LocalScale().x);
        // Counts active direct children of the level with this name; objects deeper in the
        // hierarchy do not count.
        level_->Owner().ForEachInHierarchy([&](engine::SceneObject& object) {
            if (object.Name() == "Upgraded" && object.ActiveSelf() &&
                object.Parent() == &level_->Owner())
                ++popups;
        });
        // Stops at the first frame with a popup, so the same one is not counted again a frame
        // later. The next loop then waits for the old soldier to go.
        if (popups) break;
    }
    while (watch && Frame() < start + 200)
        game_.Step();
    ASSERT_FALSE(watch) << "the fed soldier is replaced";

    // The first portion 0.4 s in, then one every 0.07 s (five frames) until the swap at ~2 s.
    ASSERT_FALSE(food.frames.empty());
    // 0.4 s at 60 frames per second is 24 frames. A gap of 0.07 s is 4.2 frames, so each later
    // portion waits for the fifth.
    EXPECT_EQ(food.frames.front() - start, 24u);
    for (std::size_t i = 1; i < food.frames.size(); ++i)
        EXPECT_EQ(food.frames[i] - food.frames[i - 1], 5u);
    // The portions fall on frames 24, 29 and so on up to 24 + 19 * 5 = 119; the next would be due
    // at 124, after the swap near frame 120.
    EXPECT_EQ(food.frames.size(), 20u);
    ASSERT_EQ(upgraded.frames.size(), 1u);
    EXPECT_NEAR(static_cast<double>(upgraded.frames.front() - start) / 60, 2.0, 0.1);
    // The bar rose in 28 steps of two frames each.
    EXPECT_GE(fills.size(), 28u);
    // One sample is taken per frame and a step lasts two, so equal neighbours are expected; what
    // may not happen is a drop.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_EQ(popups, 1);

    Soldier* up = nullptr;
    for (Soldier* soldier : Players()) {
        if (soldier->Owner().Name() == upgradedName) up = soldier;
    }
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(up->GetPercent(), percent, 1e-9);
    EXPECT_EQ(up->StartPosition(), slot);
    EXPECT_EQ(up->Alliance(), Alliance::Player);
    EXPECT_LT(engine::Quaternion::Angle(up->GetTransform().Rotation(), facing), 0.5f);
    // The upgraded soldier takes the old one's place: the army neither grows nor shrinks, and its
    // controller knows the new member.
    EXPECT_EQ(Players().size(), 3u);
    EXPECT_TRUE(level_->Get<PlayerArmyController>()->Contains(*up));
}

TEST_F(FeedingTest, TheFoodPileLosesItsLowestPieceFirstAndEmptiesHarmlessly) {
    FoodStorage& pile = *level_->Owner().GetInChildren<FoodStorage>();
    const std::size_t pieces = pile.foods.size();
    ASSERT_GT(pieces, 4u);
    std::vector<float> heights;
    for (std::size_t i = 0; i < pieces; ++i) {
        float lowest = 1e9f;
        // The lowest height is measured before the event, which removes its piece at once. No
        // frame is stepped in this loop, so the remaining pieces do not fall and the heights stay
        // comparable.
        for (const auto& piece : pile.foods)
            lowest = std::min(lowest, piece->GetTransform().Position().y);
        CentralBus::Raise(Kelvo::Events::FoodUsed{});
        heights.push_back(lowest);
        EXPECT_EQ(pile.foods.size(), pieces - i - 1);
    }
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
    // One event more than there were pieces: an empty pile has to take it without an error.
    CentralBus::Raise(Kelvo::Events::FoodUsed{});
    EXPECT_TRUE(pile.foods.empty());
    game_.Step();
}

TEST_F(FeedingTest, ATapFeedsTheSoldierUnderItOnlyInFeedAndOnlyThePlayers) {
    Soldier* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // The state is still Feed here, so it is the enemy's side alone that refuses the tap.
    Tap(*enemy);
    EXPECT_FALSE(enemy->Feeding());

    Soldier& first = *Players()[0];
    Soldier& second = *Players()[1];
    mode_->gameState->SetValue(GameState::Ready);
    Tap(first);
    EXPECT_FALSE(first.Feeding());
    mode_->gameState->SetValue(GameState::Feed);
    Tap(second);
    EXPECT_TRUE(second.Feeding());
}

TEST_F(FeedingTest, ASoldierWithNoUpgradedFormCannotBeFed) {
    Soldier& soldier = *Players()[0];
    soldier.upgradeTo = nullptr;
    soldier.StartFeed();
    soldier.StartFeed();
    EXPECT_FALSE(soldier.Feeding());
    // Two attempts, one warning: the refusal is not logged again on the second.
    EXPECT_EQ(game_.Log().Count(engine::LogLevel::Warning, "cannot be fed"), 1u);
}

TEST(FoodStorageTest, BodiesOnThePileOrNestedUnderAPieceAreNotPieces) {
    GameScenario game;
    engine::SceneObject& pile = engine::SceneObject::Create("Pile");
    // Stays inactive until the whole hierarchy and the storage exist. Of the four bodies only A
    // and B count, as the pile's own and the one nested under A are left out.
    pile.SetActive(false);
    pile.Add<engine::Rigidbody>();
    engine::SceneObject& a = engine::SceneObject::Create("A", &pile);
    a.Add<engine::Rigidbody>();
    engine::SceneObject& nested = engine::SceneObject::Create("Nested", &a);
    nested.Add<engine::Rigidbody>();
    engine::SceneObject& b = engine::SceneObject::Create("B", &pile);
    b.Add<engine::Rigidbody>();
    // Same height: the one first in the hierarchy goes first.
    auto& storage = pile.Add<FoodStorage>();
    pile.SetActive(true);
    ASSERT_EQ(storage.foods.size(), 2u);
    CentralBus::Raise(Kelvo::Events::FoodUsed{});
    EXPECT_TRUE(a.IsDestroying());
    EXPECT_FALSE(b.IsDestroying());
    // Removed from outside, not by eating, so the storage still has to cope with a piece that
    // vanished when the next event comes.
    engine::Destroy(b);
    game.Step();
    CentralBus::Raise(Kelvo::Events::FoodUsed{});  // b is gone: nothing left, nothing happens
    EXPECT_TRUE(storage.foods.empty());
    engine::Destroy(pile);
    game.Step();
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
