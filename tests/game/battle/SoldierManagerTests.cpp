/*
 * Checks the queries that find soldiers along the path: the next one past a percent, the next
 * opponent, and the rear ally of an army. Four soldiers at known percents are registered first,
 * and the cases then turn some round, add enemies or unregister them. A query answers with a bool
 * and an out pointer, and the pointer must be null when nothing is found.
 */
#include <gtest/gtest.h>

#include "tests/game/battle/BattleFixture.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

class SoldierManagerTest : public BattleFixture {
protected:
    // A (0.2), B (0.5), C (0.5), D (0.8), registered in that order, all travelling forward.
    void SetUp() override {
        BattleFixture::SetUp();
        // B and C share 0.5 so that ties can be told apart. The vector keeps the registration
        // order: index 0 is A and 3 is D.
        for (auto [name, percent] : {std::pair{"A", 0.2}, {"B", 0.5}, {"C", 0.5}, {"D", 0.8}}) {
            Soldier& soldier = AddSoldier(Alliance::Player, 0, name);
            PlaceAt(soldier, percent);
            soldiers_.push_back(&soldier);
        }
    }

    static std::string NameOf(const Soldier* soldier) {
        return soldier ? soldier->Owner().Name() : "none";
    }

    std::vector<Soldier*> soldiers_;
};

TEST_F(SoldierManagerTest, NextSoldierTakesTheNearestStrictlyBeyondWithTiesByRegistration) {
    struct Case {
        double percent;
        int direction;
        const char* expected;
    };
    // A soldier exactly at the starting percent does not count: 0.5 forward passes B and C and
    // gives D. In the tie at 0.5, B, registered first, wins going forward, and C, registered last,
    // wins going backward.
    for (const Case& c :
         {Case{0.3, 1, "B"}, Case{0.5, 1, "D"}, Case{0.6, -1, "C"}, Case{0.2, -1, "none"},
          Case{0.8, 1, "none"}, Case{0.5, -1, "A"}, Case{0.0, 1, "A"}, Case{0.79, 1, "D"}}) {
        // Starts at A, so a query that finds nothing must clear it to pass.
        Soldier* found = soldiers_[0];
        const bool present = registry_->TryGetNextSoldier(c.percent, c.direction, found);
        EXPECT_EQ(NameOf(found), c.expected) << "from " << c.percent << " in " << c.direction;
        EXPECT_EQ(present, found != nullptr);
    }
}

TEST_F(SoldierManagerTest, OpponentsAreThoseTravellingTheOtherWay) {
    // C turns round: from A looking forward, B (forward) is skipped and C is the opponent.
    soldiers_[2]->Follower()->SetDirection(engine::SplineDirection::Backward);
    Soldier* found = nullptr;
    ASSERT_TRUE(registry_->TryGetNextOpponent(0.2, 1, found));
    EXPECT_EQ(NameOf(found), "C");
    // Looking backward from 0.9, the forward travellers are the opponents: D first.
    ASSERT_TRUE(registry_->TryGetNextOpponent(0.9, -1, found));
    EXPECT_EQ(NameOf(found), "D");
    // C stands exactly at 0.5 and D travels forward, so no opponent is left.
    EXPECT_FALSE(registry_->TryGetNextOpponent(0.5, 1, found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(SoldierManagerTest, RearAllyIsTheLastOfTheArmySeenInItsTravelDirection) {
    Soldier& enemyNear = AddSoldier(Alliance::Enemy, 0, "E1");
    Soldier& enemyFar = AddSoldier(Alliance::Enemy, 0, "E2");
    PlaceAt(enemyNear, 0.85);
    PlaceAt(enemyFar, 0.95);
    for (Soldier* enemy : {&enemyNear, &enemyFar}) {
        enemy->Follower()->SetDirection(engine::SplineDirection::Backward);
    }
    Soldier* rear = nullptr;
    // The rear depends on the travel direction: the lowest percent, A at 0.2, for players going
    // forward, and the highest, E2 at 0.95, for enemies going backward.
    ASSERT_TRUE(registry_->TryGetRearAlly(*soldiers_[3], rear));
    EXPECT_EQ(NameOf(rear), "A");
    ASSERT_TRUE(registry_->TryGetRearAlly(enemyNear, rear));
    EXPECT_EQ(NameOf(rear), "E2");
}

TEST_F(SoldierManagerTest, ALoneSoldierIsItsOwnRearAllyAndAnEmptyRegistryFindsNothing) {
    Soldier& lone = AddSoldier(Alliance::Enemy, 0, "Lone");
    lone.Follower()->SetDirection(engine::SplineDirection::Backward);
    Soldier* rear = nullptr;
    // The four players do not count, as they belong to the other army.
    ASSERT_TRUE(registry_->TryGetRearAlly(lone, rear));
    EXPECT_EQ(rear, &lone);

    for (Soldier* soldier : soldiers_)
        registry_->Unregister(soldier);
    registry_->Unregister(&lone);
    Soldier* found = &lone;
    EXPECT_FALSE(registry_->TryGetNextSoldier(0.5, 1, found));
    EXPECT_EQ(found, nullptr);
    // An unregistered soldier is not handed back as its own rear ally; only registered ones are
    // answers.
    EXPECT_FALSE(registry_->TryGetRearAlly(lone, found));
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
