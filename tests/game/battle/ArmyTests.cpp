/*
 * Exercises the two army controllers of a level: the order in which they step soldiers, the front
 * soldier, the camera values they publish, slot swapping and removal of the dead. Soldiers are
 * placed by their fraction of the path, and a step lets the armies take them in before anything is
 * checked. Events reach the armies through the global bus, so subscriptions must end with their
 * owners.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"
#include "framework/core/CentralBus.h"
#include "framework/core/ValueAssets.h"
#include "framework/core/events/CameraTransitionEvent.h"
#include "framework/core/events/PlayerKilled.h"
#include "framework/core/events/Rotate.h"
#include "framework/core/events/SoldierSwapping.h"
#include "game/battle/EnemyArmyController.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerArmyController.h"
#include "tests/game/battle/BattleFixture.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

using Kelvo::Events::CentralBus;

/// Counts PlayerKilled while it lives.
class KilledCounter {
public:
    // The handler is a plain function and can only reach static state, so the count is reset here
    // and only one counter should live at a time.
    KilledCounter() {
        count = 0;
        CentralBus::Subscribe<Kelvo::Events::PlayerKilled>(Handler());
    }
    ~KilledCounter() { CentralBus::Unsubscribe<Kelvo::Events::PlayerKilled>(Handler()); }

    static inline int count = 0;

private:
    static void Count(Kelvo::Events::PlayerKilled&) { ++count; }
    // Built anew for both calls; delegates made from the same function compare equal, so the
    // destructor removes the right one.
    static engine::Delegate<void(Kelvo::Events::PlayerKilled&)> Handler() {
        return engine::Delegate<void(Kelvo::Events::PlayerKilled&)>::FromFunction<&Count>();
    }
};

class ArmyTest : public BattleFixture {
protected:
    PlayerArmyController& Players() { return *levelObject_->Get<PlayerArmyController>(); }
    EnemyArmyController& Enemies() { return *levelObject_->Get<EnemyArmyController>(); }
    // `percent` is a fraction from 0 to 1, despite its name. The start position is 0 for all and
    // is separate from the place on the path.
    Soldier& At(Alliance alliance, double percent, const std::string& name) {
        Soldier& soldier = AddSoldier(alliance, 0, name);
        PlaceAt(soldier, percent);
        return soldier;
    }
    static void HoldStill(Soldier& soldier) { soldier.Get<TestBehaviour>()->forcedSpeed = 0; }
};

TEST_F(ArmyTest, EachArmyStepsItsSoldiersFrontFirst) {
    // Added out of order, so insertion order cannot pass for sorting. Players advance towards
    // higher fractions and enemies towards lower ones, hence 0.40 leads one army and 0.60 the
    // other.
    At(Alliance::Player, 0.30, "P30");
    At(Alliance::Player, 0.40, "P40");
    At(Alliance::Player, 0.35, "P35");
    At(Alliance::Enemy, 0.70, "E70");
    At(Alliance::Enemy, 0.60, "E60");
    Step();
    SetPhase(GameState::Ingame);
    // Drops whatever was recorded so far, leaving exactly one frame to compare.
    TestBehaviour::Steps().clear();
    Step();
    EXPECT_EQ(TestBehaviour::Steps(),
              (std::vector<std::string>{"P40", "P35", "P30", "E60", "E70"}));
}

TEST_F(ArmyTest, NothingStepsOutsideTheFight) {
    At(Alliance::Player, 0.30, "P30");
    Step();
    SetPhase(GameState::Ready);
    Step(10);
    EXPECT_TRUE(TestBehaviour::Steps().empty());
}

TEST_F(ArmyTest, RotateMakesTheLivingFrontSoldierLeap) {
    At(Alliance::Player, 0.30, "Rear");
    Soldier& front = At(Alliance::Player, 0.40, "Front");
    Soldier& fallen = At(Alliance::Player, 0.45, "Fallen");
    Step();
    // Killed with no step before the event, so the army may not have removed it yet. It is still
    // the furthest forward at 0.45, and the search has to skip it for the living soldier at 0.40.
    fallen.health->Kill();
    CentralBus::Raise(Kelvo::Events::Rotate{});
    EXPECT_TRUE(front.GoingBack());
    Soldier* found = nullptr;
    ASSERT_TRUE(Players().TryGetFrontSoldier(found));
    EXPECT_EQ(found, &front);
}

TEST_F(ArmyTest, TheFollowTargetOnlyMovesForward) {
    Soldier& front = At(Alliance::Player, 0.40, "Front");
    HoldStill(front);
    Step();
    auto* target = data_.Assets().Load<Kelvo::Base::PositionAndRotationValue>("values/Follow");
    EXPECT_NEAR(target->Value().position.z, 0.40 * kPathLength, 1e-3);
    PlaceAt(front, 0.45);
    Step();
    EXPECT_NEAR(target->Value().position.z, 0.45 * kPathLength, 1e-3);
    // Falling back from 0.45 to 0.43 must not pull the target back; it holds the furthest point
    // reached.
    PlaceAt(front, 0.43);
    Step();
    EXPECT_NEAR(target->Value().position.z, 0.45 * kPathLength, 1e-3);
}

TEST_F(ArmyTest, TheStartShotLooksAcrossThePathAtTheArmysMiddle) {
    At(Alliance::Player, 0.2, "A");
    At(Alliance::Player, 0.4, "B");
    Step();
    auto* shot = data_.Assets().Load<Kelvo::Base::PositionAndRotationValue>("values/Start");
    // The middle of 0.2 and 0.4 is 0.3.
    EXPECT_NEAR(shot->Value().position.z, 0.3 * kPathLength, 1e-3);
    // The path runs along +z, so its right is +x: the shot looks along -x.
    const engine::Vector3 forward = shot->Value().rotation * engine::Vector3::Forward();
    EXPECT_NEAR(forward.x, -1, 1e-4);
}

TEST_F(ArmyTest, DraggingPastTheMidpointSwapsSlotsWithAMargin) {
    Soldier& dragged = AddSoldier(Alliance::Player, 2, "Dragged");
    Soldier& other = AddSoldier(Alliance::Player, 4, "Other");
    Step();
    struct Case {
        float draggedTo;
        float draggedSlot, otherSlot;
    };
    // The slots 2 and 4 have their midpoint at 3. At 2.96 nothing changes; at 3.1 the slots are
    // exchanged. The cases share their soldiers, so the second relies on the first having left the
    // slots alone.
    for (Case c : {Case{2.96f, 2, 4}, Case{3.1f, 4, 2}}) {
        PlaceAt(dragged, c.draggedTo / kPathLength);
        CentralBus::Raise(Kelvo::Events::SoldierSwapping(engine::Ref<engine::Component>(&dragged)));
        EXPECT_FLOAT_EQ(dragged.StartPosition(), c.draggedSlot) << c.draggedTo;
        EXPECT_FLOAT_EQ(other.StartPosition(), c.otherSlot) << c.draggedTo;
    }
    // The other soldier moved to the vacated slot at once; the dragged one stays under the finger.
    EXPECT_NEAR(other.GetPercent() * kPathLength, 2, 1e-3);
    EXPECT_NEAR(dragged.GetPercent() * kPathLength, 3.1, 1e-3);
}

TEST_F(ArmyTest, ADraggedEnemyDoesNotSwapPlayerSlots) {
    Soldier& enemy = AddSoldier(Alliance::Enemy, 2, "Enemy");
    Soldier& player = AddSoldier(Alliance::Player, 4, "Player");
    Step();
    // Puts the enemy right on the player's slot, well past any midpoint, so only its alliance can
    // prevent the swap.
    PlaceAt(enemy, 4.0 / kPathLength);
    CentralBus::Raise(Kelvo::Events::SoldierSwapping(engine::Ref<engine::Component>(&enemy)));
    EXPECT_FLOAT_EQ(player.StartPosition(), 4);
    EXPECT_FLOAT_EQ(enemy.StartPosition(), 2);
}

TEST_F(ArmyTest, ADeadSoldierIsDroppedBeforeItWouldStepAgain) {
    Soldier& victim = At(Alliance::Enemy, 0.6, "Victim");
    At(Alliance::Enemy, 0.7, "Behind");
    Step();
    SetPhase(GameState::Ingame);
    Step();
    // Killed by someone else between two steps: it is not stepped again.
    victim.health->TakeDamage(100, {}, {});
    TestBehaviour::Steps().clear();
    Step();
    EXPECT_EQ(TestBehaviour::Steps(), std::vector<std::string>{"Behind"});
    // The step that skipped the dead soldier also removed it, so the next in line is now the
    // front.
    EXPECT_FALSE(Enemies().Contains(victim));
    Soldier* front = nullptr;
    ASSERT_TRUE(Enemies().TryGetFrontSoldier(front));
    EXPECT_EQ(front->Owner().Name(), "Behind");
}

TEST_F(ArmyTest, TheArmyOfADestroyedSoldierDropsIt) {
    Soldier& enemy = At(Alliance::Enemy, 0.6, "Enemy");
    Soldier& player = At(Alliance::Player, 0.3, "Player");
    Step();
    ASSERT_TRUE(Enemies().Contains(enemy));
    // Destroyed while alive, so no death is involved; the army has to notice the removal itself.
    engine::Destroy(enemy.Owner());
    Step();
    EXPECT_TRUE(Enemies().soldiers.empty());
    EXPECT_TRUE(Players().Contains(player));
}

TEST_F(ArmyTest, PlayerKilledIsRaisedOnceInTheFrameTheArmyEmpties) {
    KilledCounter killed;
    Soldier& last = At(Alliance::Player, 0.3, "Last");
    Step();
    SetPhase(GameState::Ingame);
    Step();
    // Confirms that a fight with a living soldier raises nothing, so the later 1 comes from the
    // death.
    EXPECT_EQ(killed.count, 0);
    last.health->TakeDamage(100, {}, {});
    Step();
    EXPECT_EQ(killed.count, 1);
    // The army stays empty for five more frames, and the event must not be raised again.
    Step(5);
    EXPECT_EQ(killed.count, 1);
}

TEST_F(ArmyTest, DestroyingTheLevelUnsubscribesTheArmyAndTearsDownCleanly) {
    At(Alliance::Player, 0.3, "A");
    At(Alliance::Enemy, 0.7, "B");
    Step();
    engine::LogCapture log;
    engine::Destroy(*levelObject_);
    Step();
    // A subscription left behind would call into a destroyed controller here; the log is checked
    // afterwards for complaints from the teardown as well.
    CentralBus::Raise(Kelvo::Events::Rotate{});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
