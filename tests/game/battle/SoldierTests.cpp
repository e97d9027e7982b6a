/*
 * Drives complete soldiers along the path and checks how they walk, stop, leap back and die. Cases
 * place soldiers by slot or percent, run frames with Step() and call UpdatePlaying() themselves,
 * so the number of updates is known. Deaths are judged by what they leave behind: the registry
 * without the soldier, a body given over to physics, and numbers and particles under the level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/Rotate.h"
#include "game/battle/DamageValue.h"
#include "game/battle/Health.h"
#include "game/battle/Island.h"
#include "tests/game/battle/BattleFixture.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

class SoldierTest : public BattleFixture {
protected:
    // Signed, unlike currentWalkSpeed: negative means towards the start of the path.
    float FollowSpeed(const Soldier& soldier) const { return soldier.Follower()->FollowSpeed(); }
};

TEST_F(SoldierTest, ASoldierStopsWithin1Point2OfWhoeverIsNext) {
    struct Case {
        float gap;
        Alliance blocker;
        bool walks;
    };
    // The limit itself still stops the walker, so 1.2 stands and 1.3 walks, and the blocker's army
    // makes no difference. Dividing by kPathLength turns a gap in units into a share of the path.
    for (Case c : {Case{1.0f, Alliance::Player, false}, Case{1.0f, Alliance::Enemy, false},
                   Case{1.2f, Alliance::Player, false}, Case{1.3f, Alliance::Player, true},
                   Case{1.3f, Alliance::Enemy, true}}) {
        Soldier& walker = AddSoldier(Alliance::Player, 0);
        Soldier& blocker = AddSoldier(c.blocker, 0);
        PlaceAt(walker, 0.25);
        PlaceAt(blocker, 0.25 + c.gap / kPathLength);
        Step();
        walker.UpdatePlaying();
        EXPECT_EQ(walker.currentWalkSpeed > 0, c.walks) << "gap " << c.gap;
        // Out of the way of the next case.
        registry_->Unregister(&walker);
        registry_->Unregister(&blocker);
    }
}

TEST_F(SoldierTest, SpeedingUpIsSmoothedAndStoppingIsImmediate) {
    Soldier& walker = AddSoldier(Alliance::Player, 1);
    Soldier& blocker = AddSoldier(Alliance::Enemy, 2);  // far off, at 0.9
    Step();
    walker.UpdatePlaying();
    EXPECT_NEAR(walker.currentWalkSpeed, 0.02f, 0.01f);
    // The loops carry on from each other, so the index is the total of updates: 1, then 18, then
    // 60. The speeds expected after them are about 0.02, about 1.8 and above 2.9.
    for (int i = 1; i < 18; ++i)
        walker.UpdatePlaying();
    EXPECT_NEAR(walker.currentWalkSpeed, 1.8f, 0.15f);
    for (int i = 18; i < 60; ++i)
        walker.UpdatePlaying();
    EXPECT_GT(walker.currentWalkSpeed, 2.9f);

    // 1.1 lies within the limit of 1.2, so one update takes the speed to exactly 0. The smoothing
    // rate has to be cleared with it, or the old rate would carry over into the next start.
    PlaceAt(blocker, walker.GetPercent() + 1.1 / kPathLength);
    walker.UpdatePlaying();
    EXPECT_EQ(walker.currentWalkSpeed, 0);
    EXPECT_EQ(walker.walkSpeedVelocity, 0);
}

TEST_F(SoldierTest, EnemiesWalkBackwardAtANegativeSpeedAndShowItsMagnitude) {
    Soldier& enemy = AddSoldier(Alliance::Enemy, 1);
    Soldier& player = AddSoldier(Alliance::Player, 1);
    Step();
    // Enemy slots count from the path's end, player slots from its start.
    EXPECT_NEAR(enemy.GetPercent(), 1 - 1 / kPathLength, 1e-6);
    EXPECT_NEAR(player.GetPercent(), 1 / kPathLength, 1e-6);
    EXPECT_EQ(enemy.TravelDirection(), -1);
    EXPECT_EQ(player.TravelDirection(), 1);
    for (int i = 0; i < 30; ++i) {
        enemy.UpdatePlaying();
        player.UpdatePlaying();
    }
    EXPECT_LT(FollowSpeed(enemy), 0);
    // currentWalkSpeed holds the size of the speed for both armies; the sign is put on only when
    // it reaches the follower.
    EXPECT_FLOAT_EQ(FollowSpeed(enemy), -enemy.currentWalkSpeed);
    EXPECT_FLOAT_EQ(FollowSpeed(player), player.currentWalkSpeed);
    const double before = enemy.GetPercent();
    Step();
    EXPECT_LT(enemy.GetPercent(), before);
    for (Soldier* soldier : {&enemy, &player}) {
        // The animation gets the size without the sign, so walking backward along the path does
        // not play the walk in reverse.
        EXPECT_FLOAT_EQ(soldier->animator->GetFloat(Soldier::AF_WalkSpeed),
                        std::fabs(FollowSpeed(*soldier)));
    }
}

TEST_F(SoldierTest, TheLeapLandsBehindTheRearAllyAfterAnArcOf3) {
    Soldier& rear = AddSoldier(Alliance::Player, 4);
    Soldier& front = AddSoldier(Alliance::Player, 6);
    Step();
    const float rearZ = rear.GetTransform().Position().z;
    front.GoBack();
    ASSERT_TRUE(front.GoingBack());
    EXPECT_FLOAT_EQ(FollowSpeed(front), -10);
    EXPECT_EQ(front.TravelDirection(), -1);
    // 8 x peak / t^2 with t = (2 + 1.4) / 10.
    EXPECT_NEAR(-front.backGravity.y, 8 * 3 / (0.34f * 0.34f), 0.5f);

    // While flying, another press changes nothing.
    const engine::Vector3 velocity = front.backVelocity;
    front.GoBack();
    EXPECT_EQ(front.backVelocity, velocity);

    float peak = 0;
    int frames = 0;
    // The cap ends the loop if the leap never lands, and the check after it then fails instead of
    // hanging.
    while (front.GoingBack() && frames < 120) {
        Step();
        front.UpdatePlaying();
        peak = std::max(peak, front.backPosition.y);
        ++frames;
    }
    EXPECT_FALSE(front.GoingBack());
    // 0.34 s is 20.4 frames, and a landing falls on a whole frame, hence the margin of one and a
    // half.
    EXPECT_NEAR(frames / 60.0f, 0.34f, 1.5f / 60);
    // The arc peaks at 3; stepping velocity before position at 1/60 s falls short by g dt T / 4.
    EXPECT_NEAR(peak, 3, 0.35f);
    EXPECT_EQ(front.TravelDirection(), 1);
    // It lands 1.4 behind the ally it jumped over (the rest of the landing frame included).
    Step();
    EXPECT_NEAR(rearZ - front.GetTransform().Position().z, 1.4f, 0.25f);
}

// A lance's hit-stop freezes time: a leap started then waits at its take-off for time to run
// again, instead of landing where it started.
TEST_F(SoldierTest, ALeapStartedInFrozenTimeFliesOnceTimeRuns) {
    // There must be an ally to leap over; a soldier alone does not take off.
    AddSoldier(Alliance::Player, 4);
    Soldier& front = AddSoldier(Alliance::Player, 6);
    Step();
    engine::Time::SetTimeScale(0);
    front.GoBack();
    // Both the frame and the update run with no time passing. The leap must neither end nor count
    // as landed although the soldier has not moved.
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        front.UpdatePlaying();
    }
    EXPECT_TRUE(front.GoingBack());
    EXPECT_EQ(front.TravelDirection(), -1);
    engine::Time::SetTimeScale(1);
    Step();
    front.UpdatePlaying();
    EXPECT_TRUE(front.GoingBack());
    // One frame of running time is enough to lift it off the ground.
    EXPECT_GT(front.backPosition.y, 0);
}

TEST_F(SoldierTest, ALoneSoldierDoesNotLeap) {
    Soldier& lone = AddSoldier(Alliance::Player, 4);
    // An enemy in the same slot number is no ally, so the rear ally is the soldier itself and
    // there is nobody to leap over.
    AddSoldier(Alliance::Enemy, 4);
    Step();
    lone.GoBack();
    EXPECT_FALSE(lone.GoingBack());
    EXPECT_EQ(FollowSpeed(lone), 0);
}

TEST_F(SoldierTest, AKillingHitShowsItsRoundedNumberThenThrowsTheUnregisteredSoldier) {
    Soldier& victim = AddSoldier(Alliance::Player, 4);
    Step();
    // Starts true, so a listener that is never called fails the check too.
    bool registeredAtThrow = true;
    victim.health->onKilled.AddListener([&] {
        registeredAtThrow =
            std::count(registry_->GetItems().begin(), registry_->GetItems().end(), &victim) > 0;
    });
    // Set to the damage of the hit, so it ends at exactly 0 and counts as a kill.
    victim.health->hp = 4.5f;
    const engine::Vector3 at = victim.GetTransform().Position();
    // Read before the hit, as the thrown body may turn afterwards.
    const engine::Vector3 right = victim.GetTransform().Right();
    victim.health->TakeDamage(4.5f, at, {});
    EXPECT_FALSE(registeredAtThrow);
    EXPECT_FALSE(victim.IsAlive());

    std::vector<std::string> numbers;
    const engine::ParticleSystem* fx = nullptr;
    for (std::size_t i = 0; i < levelObject_->ChildCount(); ++i) {
        engine::SceneObject& child = levelObject_->Child(i);
        if (auto* value = child.Get<DamageValue>()) numbers.push_back(value->damageText->text);
        if (auto* puff = child.Get<engine::ParticleSystem>()) fx = puff;
    }
    // 4.5 lies halfway and goes to the even 4. One entry also proves that a killing hit shows its
    // number once.
    EXPECT_EQ(numbers, std::vector<std::string>{"4"});
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->GetTransform().Position().y - at.y, 0.6f, 1e-4f);

    // The follower has to let go and the body must stop being kinematic, or the path would go on
    // holding the soldier against the throw.
    EXPECT_FALSE(victim.Follower()->follow);
    EXPECT_FALSE(victim.body->isKinematic);
    // A forward traveller is thrown to its right and up.
    const engine::Vector3 thrown = victim.body->Velocity();
    EXPECT_GT(engine::Vector3::Dot(thrown, right), 0);
    EXPECT_GT(thrown.y, 0);
}

TEST_F(SoldierTest, BackwardTravellersAreThrownToTheirLeft) {
    Soldier& victim = AddSoldier(Alliance::Enemy, 4);
    Step();
    const engine::Vector3 right = victim.GetTransform().Right();
    // The right side is the transform's own, so a negative product means thrown to the left.
    victim.health->TakeDamage(100, {}, {});
    EXPECT_LT(engine::Vector3::Dot(victim.body->Velocity(), right), 0);
}

TEST_F(SoldierTest, HalvesRoundToTheEvenNumber) {
    Soldier& victim = AddSoldier(Alliance::Player, 4);
    Step();
    // Two halves are needed: 2.5 to 2 rules out rounding up, and 3.5 to 4 rules out cutting off.
    for (float damage : {2.5f, 3.5f})
        victim.health->TakeDamage(damage, {}, {});
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < levelObject_->ChildCount(); ++i) {
        if (auto* value = levelObject_->Child(i).Get<DamageValue>())
            numbers.push_back(value->damageText->text);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "4"}));
}

TEST_F(SoldierTest, HitPointsRunningOutWithoutAHitStillEndTheSoldier) {
    Soldier& victim = AddSoldier(Alliance::Player, 4);
    // 4 - 2.8 = 1.2, exactly the distance at which a living soldier would stop the walker.
    Soldier& walker = AddSoldier(Alliance::Player, 2.8f);
    Step();
    // Kill() reports no hit, so the soldier has to end on the announcement of death alone.
    victim.health->Kill();
    EXPECT_FALSE(victim.IsAlive());
    EXPECT_EQ(std::count(registry_->GetItems().begin(), registry_->GetItems().end(), &victim), 0);
    EXPECT_FALSE(victim.body->isKinematic);
    // It no longer blocks whoever walks behind it.
    walker.UpdatePlaying();
    EXPECT_GT(walker.currentWalkSpeed, 0);
}

TEST_F(SoldierTest, ASoldierOutsideALevelIsNotRegistered) {
    // Spawned without a parent, so there is no level above it from which to take a manager.
    engine::SceneObject& loose = engine::Spawn(data_.Assets().LoadTemplate("templates/Soldier"));
    Soldier* soldier = loose.Get<Soldier>();
    EXPECT_EQ(soldier->soldierManager.Get(), nullptr);
    EXPECT_EQ(std::count(registry_->GetItems().begin(), registry_->GetItems().end(), soldier), 0);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
