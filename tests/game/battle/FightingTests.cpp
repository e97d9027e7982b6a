/*
 * Checks how melee fighters, lancers, archers and arrows attack, at exact distances on the
 * fixture's 20-unit path. Most tests place a fighter and a passive dummy, run a frame so that both
 * are known to the level, and then call UpdatePlaying or send the attack event themselves instead
 * of waiting for an animation. The lance tests switch the phase to Ingame and let the frames run.
 * Time scale is global and a lance kill sets it to 0, so the shared TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/battle/Arrow.h"
#include "game/battle/Health.h"
#include "game/battle/Island.h"
#include "game/battle/SoldierBehaviourArcher.h"
#include "game/battle/SoldierBehaviourBasic.h"
#include "game/battle/SoldierBehaviourLance.h"
#include "tests/game/battle/BattleFixture.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

using AnimEvent = SoldierAnimator::AnimEvent;

class FightingTest : public BattleFixture {
protected:
    void TearDown() override {
        // A test may end during a hit stop, and a scale left at 0 would freeze the next test.
        engine::Time::SetTimeScale(1);
        BattleFixture::TearDown();
    }
    /// A soldier of the TestBehaviour kind that stands where it is put.
    Soldier& Dummy(Alliance alliance, double percent, const std::string& name = "Dummy") {
        Soldier& dummy = AddSoldier(alliance, 0, name);
        // Zero counts as a forced speed, since only a negative one leaves the wanted speed alone.
        // Reach stays 0, so a dummy does not strike either.
        dummy.Get<TestBehaviour>()->forcedSpeed = 0;
        PlaceAt(dummy, percent);
        return dummy;
    }
    Soldier& Fighter(const std::string& kind, Alliance alliance, double percent) {
        Soldier& fighter = AddSoldier(alliance, 0, kind, kind);
        PlaceAt(fighter, percent);
        return fighter;
    }
    static bool TriggerSet(const Soldier& soldier, int id) { return soldier.animator->GetBool(id); }
    // Turns path units into a percent: 2 units are 2 / 20 = 0.1.
    static double Units(float units) { return units / kPathLength; }
    /// The soldiers each hit on the victim is credited to, from now on.
    static std::shared_ptr<std::vector<Soldier*>> Attackers(Soldier& victim) {
        // The listener holds its own share of the list, so it can still write there after the
        // test's local variable is gone.
        auto seen = std::make_shared<std::vector<Soldier*>>();
        victim.Health()->onDamageTaken.AddListener(
            [seen](DamageInfo hit) { seen->push_back(hit.attacker.Get()); });
        return seen;
    }
};

// The Melee template has a charge range of 2. From 0.2 (z = 4), an enemy at z = 6 is just close
// enough and one at z = 6.1 is not.
TEST_F(FightingTest, AMeleeAttackStartsAtChargeRangeWithOneTriggerAfterAShortPause) {
    struct Case {
        float gap;
        bool attacks;
    };
    for (Case c : {Case{2.0f, true}, Case{2.1f, false}}) {
        Soldier& melee = Fighter("Melee", Alliance::Player, 0.2);
        Dummy(Alliance::Enemy, 0.2 + Units(c.gap));
        Step();
        auto* behaviour = melee.Get<SoldierBehaviourBasic>();
        // The phase is still Start, so the test itself gives the soldier its walking step.
        melee.UpdatePlaying();
        EXPECT_EQ(behaviour->isAttacking, c.attacks) << c.gap;
        // Seven frames of 1/60 s are about 0.117 s.
        Step(7);  // past the random pause of up to 0.1 s
        EXPECT_EQ(TriggerSet(melee, behaviour->AT_Attack), c.attacks) << c.gap;
        // Unregister changes the registry's list, so the loop walks a copy. Without this the
        // soldiers of the first case would still be found as neighbours in the second.
        for (Soldier* soldier : std::vector<Soldier*>(registry_->GetItems()))
            registry_->Unregister(soldier);
    }
}

TEST_F(FightingTest, ABlowLandsOnTheNearestOpponentOnlyWithinHitRange) {
    Soldier& melee = Fighter("Melee", Alliance::Player, 0.2);
    Soldier& enemy = Dummy(Alliance::Enemy, 0.2 + Units(1.4f));
    Step();
    // Sends the moment of impact directly; the blow does not need an attack to have been started.
    melee.SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    EXPECT_EQ(enemy.Health()->Hp(), 9);
    // The hit range is 1.5 and its end is outside: 1.4 takes 1 of the 10 hp, while at 1.5 the hp
    // stay at 9.
    PlaceAt(enemy, 0.2 + Units(1.5f));
    melee.SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    EXPECT_EQ(enemy.Health()->Hp(), 9);
}

TEST_F(FightingTest, ABlowIsCreditedToTheStriker) {
    Soldier& melee = Fighter("Melee", Alliance::Player, 0.2);
    Soldier& enemy = Dummy(Alliance::Enemy, 0.2 + Units(1.4f));
    Step();
    auto attackers = Attackers(enemy);
    melee.SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    // Comparing the whole list also proves that there was exactly one hit.
    EXPECT_EQ(*attackers, std::vector<Soldier*>{&melee});
}

// The enemy at 1.2 is within both charge range 2 and hit range 1.5, so only the ally at 0.5 can be
// holding the attack back. The blow looks for opponents and passes over the ally.
TEST_F(FightingTest, AnAllyInFrontStartsNoAttackButTheBlowReachesTheOpponentBehindIt) {
    Soldier& melee = Fighter("Melee", Alliance::Player, 0.2);
    Dummy(Alliance::Player, 0.2 + Units(0.5f), "Ally");
    Soldier& enemy = Dummy(Alliance::Enemy, 0.2 + Units(1.2f));
    Step();
    melee.UpdatePlaying();
    EXPECT_FALSE(melee.Get<SoldierBehaviourBasic>()->isAttacking);
    melee.SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    EXPECT_EQ(enemy.Health()->Hp(), 9);
}

TEST_F(FightingTest, ADeadMeleeFighterNeitherAttacksNorStrikes) {
    Soldier& melee = Fighter("Melee", Alliance::Player, 0.2);
    // At 1.0 the enemy is within both ranges, so only the fighter's death can explain that nothing
    // happens.
    Soldier& enemy = Dummy(Alliance::Enemy, 0.2 + Units(1.0f));
    Step();
    melee.Health()->Kill();
    melee.UpdatePlaying();
    melee.SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    EXPECT_FALSE(melee.Get<SoldierBehaviourBasic>()->isAttacking);
    EXPECT_EQ(enemy.Health()->Hp(), 10);
}

// Sets up one lancer against one standing enemy, whose hp decide the outcome. The template's
// damage is 3: an enemy with 2 hp dies, while one with 3 hp already counts as strong and breaks
// the lance.
class LanceTest : public FightingTest {
protected:
    // A lancer at 0.1 and an enemy 4.9 ahead, closing in as the fight runs.
    void Charge(float enemyHp) {
        lancer_ = &Fighter("Lancer", Alliance::Player, 0.1);
        // 4.9 is just inside the charge range of 5, so the charge begins with the first frame of
        // the fight.
        enemy_ = &Dummy(Alliance::Enemy, 0.1 + Units(4.9f));
        enemy_->Health()->SetValues(10, enemyHp);
        // One frame before the phase changes, so that both soldiers are in their armies when the
        // fight starts.
        Step();
        SetPhase(GameState::Ingame);
    }
    // Measured along the path in units, not as a percent, so it compares directly with the
    // template's ranges.
    float Gap() const {
        return level_->Island()->CalculateLength(lancer_->GetPercent(), enemy_->GetPercent());
    }
    Soldier* lancer_ = nullptr;
    Soldier* enemy_ = nullptr;
};

TEST_F(LanceTest, TheChargeWindsUpThenRunsAndAWeakEnemyDiesWithAHitStop) {
    Charge(2);
    Step();
    auto* lance = lancer_->Get<SoldierBehaviourLance>();
    EXPECT_TRUE(lance->isCharging);
    EXPECT_TRUE(TriggerSet(*lancer_, SoldierBehaviourLance::AT_Attack));
    Step(22);  // 0.38 s: still winding up
    EXPECT_EQ(lancer_->currentWalkSpeed, 0);
    Step(30);
    EXPECT_GT(lancer_->currentWalkSpeed, 3) << "past the 3 of a walk, towards 7";
    int frames = 0;
    // The limit keeps a charge that never lands from looping forever; the assert after the loop
    // then reports it.
    while (enemy_->IsAlive() && frames++ < 120)
        Step();
    ASSERT_FALSE(enemy_->IsAlive());
    // The template's hit range is 1.
    EXPECT_LT(Gap(), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    // The game stays frozen for 0.12 s of real time.
    const double frozenAt = lancer_->GetPercent();
    // Seven frames are about 0.117 s, just short of the 0.12 s, and the eighth brings it to 0.133
    // s. The wait has to count real time, as scaled time stands still at a scale of 0.
    Step(7);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(lancer_->GetPercent(), frozenAt);
    Step();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// With 3 hp against a damage of 3 this is the smallest enemy that survives, so it pins the edge
// between weak and strong.
TEST_F(LanceTest, AStrongEnemyKillsTheLancerAndIsUnharmed) {
    Charge(3);
    int frames = 0;
    while (lancer_->IsAlive() && frames++ < 200)
        Step();
    EXPECT_FALSE(lancer_->IsAlive());
    EXPECT_EQ(enemy_->Health()->Hp(), 3);
    // A broken lance causes no hit stop.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(LanceTest, AKillIsCreditedToTheLancer) {
    Charge(2);
    auto attackers = Attackers(*enemy_);
    int frames = 0;
    while (enemy_->IsAlive() && frames++ < 200)
        Step();
    EXPECT_EQ(*attackers, std::vector<Soldier*>{lancer_});
}

// The dummy never strikes by itself, so the one hit on the lancer can only come from its own
// charge.
TEST_F(LanceTest, ABrokenLanceIsCreditedToTheEnemyItBrokeOn) {
    Charge(3);
    auto attackers = Attackers(*lancer_);
    int frames = 0;
    while (lancer_->IsAlive() && frames++ < 200)
        Step();
    EXPECT_EQ(*attackers, std::vector<Soldier*>{enemy_});
}

TEST_F(LanceTest, TimeComesBackEvenWhenTheLancerIsDestroyedDuringTheHitStop) {
    Charge(2);
    int frames = 0;
    while (enemy_->IsAlive() && frames++ < 200)
        Step();
    ASSERT_EQ(engine::Time::TimeScale(), 0);
    // With the lancer gone, giving time back cannot depend on its own updates. Eight frames, about
    // 0.133 s, are enough for the stop to run out.
    engine::Destroy(lancer_->Owner());
    Step(8);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(LanceTest, ADeadLancerDoesNotStrike) {
    Charge(2);
    Step();
    // A weak enemy is placed inside the hit range of 1, where a strike would kill it and stop
    // time.
    PlaceAt(*enemy_, lancer_->GetPercent() + Units(0.5f));
    lancer_->Health()->Kill();
    float wanted = 3;
    // Called directly, so the behaviour itself must refuse, whether or not a dead soldier is still
    // updated.
    lancer_->Get<SoldierBehaviourLance>()->OnUpdate(wanted);
    EXPECT_EQ(enemy_->Health()->Hp(), 2);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// Aim sets an archer and a standing target `gap` units apart and lets the archer aim once; the
// attack event then looses an arrow. Arrows are found as direct children of the level.
class ArcherTest : public FightingTest {
protected:
    SoldierBehaviourArcher& Aim(Alliance alliance, double percent, float gap) {
        Soldier& archer = Fighter("Archer", alliance, percent);
        if (alliance == Alliance::Enemy)
            archer.Follower()->SetDirection(engine::SplineDirection::Backward);
        // Ahead means up the path for the player and down it for the enemy: an enemy archer at 0.9
        // with a gap of 8 gets its target at 0.5.
        const double ahead =
            alliance == Alliance::Player ? percent + Units(gap) : percent - Units(gap);
        target_ = &Dummy(alliance == Alliance::Player ? Alliance::Enemy : Alliance::Player, ahead,
                         "Target");
        Step();
        archer.UpdatePlaying();
        return *archer.Get<SoldierBehaviourArcher>();
    }
    std::vector<Arrow*> Arrows() const {
        std::vector<Arrow*> arrows;
        for (std::size_t i = 0; i < levelObject_->ChildCount(); ++i) {
            if (auto* arrow = levelObject_->Child(i).Get<Arrow>()) arrows.push_back(arrow);
        }
        return arrows;
    }
    Soldier* target_ = nullptr;
};

TEST_F(ArcherTest, AimsAtAStandingTargetInRangeOnBothSides) {
    for (Alliance side : {Alliance::Player, Alliance::Enemy}) {
        SoldierBehaviourArcher& archer = Aim(side, side == Alliance::Player ? 0.1 : 0.9, 8);
        EXPECT_TRUE(archer.isAttacking);
        // The template asks for a peak of 2 at every distance. Rising at 7 under a gravity of
        // 12.25 peaks at 49 / 24.5 = 2 and lasts 14 / 12.25 = 1.14 s, which at 7 forward covers
        // the 8 units. The range of 8 itself still counts as in range.
        EXPECT_NEAR(archer.aimVelocity.y, 7, 1e-3);
        EXPECT_NEAR(archer.aimVelocity.z, 7, 1e-3) << "towards the target, whichever way it faces";
        EXPECT_NEAR(-archer.aimGravity.y, 49.0f / 4, 1e-2);
        for (Soldier* soldier : std::vector<Soldier*>(registry_->GetItems()))
            registry_->Unregister(soldier);
    }
}

// 8.01 is just past the range. The bow must be turned first, or finding it at identity afterwards
// would prove nothing.
TEST_F(ArcherTest, StandsDownBeyondRangeAndResetsTheBow) {
    SoldierBehaviourArcher& archer = Aim(Alliance::Player, 0.1, 8);
    ASSERT_TRUE(archer.isAttacking);
    EXPECT_NE(archer.bowAim->GetTransform().LocalRotation(), engine::Quaternion::Identity());
    PlaceAt(*target_, 0.1 + Units(8.01f));
    archer.soldier->UpdatePlaying();
    EXPECT_FALSE(archer.isAttacking);
    EXPECT_EQ(archer.bowAim->GetTransform().LocalRotation(), engine::Quaternion::Identity());
}

TEST_F(ArcherTest, LeadsAnApproachingTargetFromEitherSide) {
    for (Alliance side : {Alliance::Player, Alliance::Enemy}) {
        SoldierBehaviourArcher& archer = Aim(side, side == Alliance::Player ? 0.1 : 0.9, 8);
        // The target walks towards the archer at 3.
        target_->Follower()->SetSpeed(side == Alliance::Player ? -3.0f : 3.0f);
        // Aim ran while the target stood still, so a second step is needed to take its speed into
        // account.
        archer.soldier->UpdatePlaying();
        // The shorter flight needs a steeper shot. With the peak still at 2 and 7 forward, rising
        // at 9.1 lands 56 / 9.1, about 6.2 units ahead instead of 8.
        EXPECT_NEAR(archer.aimVelocity.y, 9.1f, 0.1f);
        EXPECT_NEAR(archer.aimVelocity.z, 7, 1e-3);
        for (Soldier* soldier : std::vector<Soldier*>(registry_->GetItems()))
            registry_->Unregister(soldier);
    }
}

TEST_F(ArcherTest, ArrowsFlyTowardsTheTargetAndHitItOnBothSides) {
    for (Alliance side : {Alliance::Player, Alliance::Enemy}) {
        SoldierBehaviourArcher& archer = Aim(side, side == Alliance::Player ? 0.1 : 0.9, 6);
        archer.soldier->SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
        ASSERT_EQ(Arrows().size(), 1u);
        int frames = 0;
        // An arrow that hits is removed, which ends the loop; the limit covers one that misses and
        // stays.
        while (!Arrows().empty() && frames++ < 120)
            Step();
        EXPECT_EQ(target_->Health()->Hp(), 8) << "side " << static_cast<int>(side);
        for (Soldier* soldier : std::vector<Soldier*>(registry_->GetItems()))
            registry_->Unregister(soldier);
        // An arrow left over from the first side would break the count of one on the second.
        // Arrows() returns its own list, so destroying them does not disturb the loop.
        for (Arrow* arrow : Arrows())
            engine::Destroy(arrow->Owner());
        Step();
    }
}

TEST_F(ArcherTest, AnArrowsHitIsCreditedToItsShooter) {
    SoldierBehaviourArcher& archer = Aim(Alliance::Player, 0.1, 6);
    auto attackers = Attackers(*target_);
    archer.soldier->SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    int frames = 0;
    while (!Arrows().empty() && frames++ < 120)
        Step();
    EXPECT_EQ(*attackers, std::vector<Soldier*>{archer.soldier.Get()});
}

TEST_F(ArcherTest, ADeadArcherShootsNothing) {
    // The archer has already aimed when it dies, so an aim taken earlier must not be enough to
    // shoot.
    SoldierBehaviourArcher& archer = Aim(Alliance::Player, 0.1, 6);
    archer.soldier->Health()->Kill();
    archer.soldier->SoldierAnimator()->OnAnimTrigger(AnimEvent::Attack);
    EXPECT_TRUE(Arrows().empty());
}

class ArrowTest : public FightingTest {
protected:
    // Fires an arrow without an archer, so that a test picks its start, velocity and gravity. As
    // the path is straight along +z, x is the sideways offset, y the height and z the distance
    // travelled.
    Arrow& Loose(engine::Vector3 at, engine::Vector3 velocity, engine::Vector3 gravity,
                 Alliance shooter = Alliance::Player, int direction = 1) {
        Arrow& arrow = engine::Spawn(*data_.Assets().FindTemplate("templates/Arrow")->Get<Arrow>(),
                                     at, engine::Quaternion::Identity(), levelObject_);
        arrow.Fire(level_->Island()->spline.Get(), velocity, gravity, shooter, direction);
        return arrow;
    }
};

TEST_F(ArrowTest, TheSidewaysOffsetIsDrawnInTwoPercentAFrame) {
    Arrow& arrow = Loose({0.5f, 1, 2}, {0, 0, 1}, {0, 0, 0});
    EXPECT_NEAR(arrow.localOffset.x, 0.5f, 1e-5f);
    Step(60);
    // Each frame keeps 98% of the offset, so after 60 frames 0.5 has shrunk to about 0.149. Height
    // stays at 1 and z goes from 2 to 3, so only the sideways part is pulled in.
    EXPECT_NEAR(arrow.localOffset.x, 0.5f * std::pow(0.98f, 60.0f), 1e-4f);
    EXPECT_NEAR(arrow.GetTransform().Position().x, arrow.localOffset.x, 1e-4f);
    EXPECT_NEAR(arrow.GetTransform().Position().y, 1, 1e-4f);
    EXPECT_NEAR(arrow.GetTransform().Position().z, 3, 1e-3f);
}

TEST_F(ArrowTest, TheCastHitsTheEnemyBehindAnAlly) {
    Dummy(Alliance::Player, Units(5.0f), "Ally");
    Soldier& enemy = Dummy(Alliance::Enemy, Units(5.1f), "Enemy");
    Step();
    // The tip is 0.4 ahead of the arrow and so starts at z = 5.0, where the boxes of both
    // soldiers, 0.5 deep, overlap. The ally must not use up the hit.
    Loose({0, 1, 4.6f}, {0, 0, 6}, {0, 0, 0});
    Step(10);
    EXPECT_EQ(enemy.Health()->Hp(), 8);
    // The front of the registry is the ally, which was added first and stands nearer the start of
    // the path.
    EXPECT_EQ(registry_->GetItems().front()->Health()->Hp(), 10);
}

TEST_F(ArrowTest, ATipBelowThePathSticksTheArrowButStillHitsInThatStep) {
    Arrow& stuck = Loose({0, 0.3f, 2}, {0, -2, 1}, {0, -10, 0});
    int frames = 0;
    while (stuck.Flying() && frames++ < 60)
        Step();
    ASSERT_FALSE(stuck.Flying());
    const engine::Vector3 restingAt = stuck.GetTransform().Position();
    // Once stuck, the arrow must ignore the velocity and gravity it was fired with.
    Step(10);
    EXPECT_EQ(stuck.GetTransform().Position(), restingAt);

    // Falling into a soldier as it goes into the ground.
    Soldier& enemy = Dummy(Alliance::Enemy, Units(10.2f));
    Step();
    // One frame takes it 0.05 down, to height 0, and 0.1 forward. Its tip starts at z = 10.0,
    // already within the soldier's box, which begins at 9.95, so ground and soldier are met in the
    // same step.
    Arrow& falling = Loose({0, 0.05f, 9.6f}, {0, -3, 6}, {0, 0, 0});
    // The hit destroys the arrow, so it is watched through a ref and not through the reference.
    engine::Ref<Arrow> watch(&falling);
    Step(4);
    EXPECT_EQ(enemy.Health()->Hp(), 8);
    EXPECT_FALSE(watch);
}

TEST_F(ArrowTest, FrozenTimeKeepsTheFacingAndHitsNothing) {
    Soldier& enemy = Dummy(Alliance::Enemy, Units(5.0f));
    Step();
    Arrow& arrow = Loose({0, 1, 3.5f}, {0, 0, 6}, {0, 0, 0});
    Step();
    // Taken after one moving frame, so that this is the facing of flight and not the one it was
    // spawned with.
    const engine::Quaternion facing = arrow.GetTransform().Rotation();
    engine::Time::SetTimeScale(0);
    // At a scale of 0 the arrow covers no distance, and a facing worked out from its movement
    // would have no direction to use.
    Step(5);
    EXPECT_EQ(arrow.GetTransform().Rotation(), facing);
    EXPECT_FALSE(std::isnan(arrow.GetTransform().Position().z));
    EXPECT_EQ(enemy.Health()->Hp(), 10);
    engine::Time::SetTimeScale(1);
}

TEST_F(ArrowTest, ArrowsGoWithTheLevel) {
    Arrow& flying = Loose({0, 1, 2}, {0, 3, 5}, {0, -10, 0});
    Arrow& stuck = Loose({0, 0.2f, 5}, {0, -5, 1}, {0, -10, 0});
    // After 0.5 s the first arrow is still up, at 1 + 1.5 - 1.25 = 1.25, while the second has gone
    // into the ground, so both states are covered.
    Step(30);
    ASSERT_FALSE(stuck.Flying());
    engine::Ref<Arrow> a(&flying), b(&stuck);
    // Only the level's root is destroyed; the arrows must go because they are its children.
    // TearDown uses just the phase value, so it still works without a level.
    engine::Destroy(*levelObject_);
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
