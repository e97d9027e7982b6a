/*
 * Drives soldier dragging through injected pointer events on the real first level. The fixture
 * loads Main, forces the state to Ready and sorts the player soldiers by slot, so index 0 is the
 * rear and index 2 the front. Tests turn distances along the path into screen points, then call
 * Press, MoveTo and Lift in that order. They read the result back as slots, distances and lift
 * height, and each test ends by requiring that no error was logged.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/interaction/DragOnSpline.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

/// The first level in Ready, its player soldiers at slots 1.5, 3.5 and 5.5 of the path.
class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game_.Load("Main", &error)) << error;
        game_.Step(2);
        mode_ = game_.GetEngine().Scenes().Find<LevelMode>();
        ASSERT_NE(mode_, nullptr);
        level_ = mode_->level.Get();
        // Set by hand, so a drag can start without feeding a soldier first.
        mode_->gameState->SetValue(GameState::Ready);
        for (Soldier* soldier : level_->SoldierManager()->GetItems()) {
            if (soldier->Alliance() == Alliance::Player) players_.push_back(soldier);
        }
        std::sort(players_.begin(), players_.end(),
                  [](Soldier* a, Soldier* b) { return a->StartPosition() < b->StartPosition(); });
        ASSERT_EQ(players_.size(), 3u);
    }
    void TearDown() override { EXPECT_EQ(game_.ErrorCount(), 0u) << game_.ErrorLines(); }

    const engine::Spline& Path() const { return *level_->Island()->spline; }
    // Converts a distance in path units to a spline percent, takes the world point there and
    // raises it by height, so the pointer aims at a soldier's body and not at the path under it.
    engine::Vector2 ScreenAt(float distance, float height = 1) const {
        const engine::Vector3 point = Path().Evaluate(Path().Travel(0.0, distance, 1)).position;
        return GameScenario::ScreenPointOf(point + engine::Vector3(0, height, 0));
    }
    float DistanceOf(const Soldier& soldier) const {
        return static_cast<float>(Path().CalculateLength(0, soldier.GetPercent()));
    }
    // The hand has to reach the point before the button goes down, because a press acts on what is
    // under the hand.
    void Press(engine::Vector2 at) {
        game_.MovePointer(at);
        engine::Input::Inject(engine::InputEvent::PointerDown(0, at));
        game_.Step();
    }
    void MoveTo(engine::Vector2 at) { game_.MovePointer(at); }
    // Sends no move of its own, so call MoveTo with the same point first.
    void Lift(engine::Vector2 at) {
        engine::Input::Inject(engine::InputEvent::PointerUp(0, at));
        game_.Step(2);
    }

    GameScenario game_;
    LevelMode* mode_ = nullptr;
    Level* level_ = nullptr;
    std::vector<Soldier*> players_;
};

TEST_F(DragTest, DraggingPastTheNeighboursMidpointSwapsTheirSlots) {
    Soldier& middle = *players_[1];
    Soldier& front = *players_[2];
    Press(ScreenAt(3.5f));
    // The slots 3.5 and 5.5 have their midpoint at 4.5: 4.3 falls short of it, and 4.8 further
    // down is past it.
    MoveTo(ScreenAt(4.3f));
    EXPECT_EQ(front.StartPosition(), 5.5f) << "short of the midpoint with its margin: no swap";
    EXPECT_GT(middle.GetTransform().Position().y, 1.5f) << "held soldiers are lifted";
    MoveTo(ScreenAt(4.8f));
    EXPECT_EQ(front.StartPosition(), 3.5f);
    EXPECT_NEAR(DistanceOf(front), 3.5f, 0.05f)
        << "the neighbour moves to the vacated slot at once";
    // The slot changes while the soldier is still held near 4.8; its position follows only after
    // the release.
    EXPECT_EQ(middle.StartPosition(), 5.5f);
    Lift(ScreenAt(4.8f));
    EXPECT_NEAR(DistanceOf(middle), 5.5f, 0.05f) << "released, it drops into its new slot";
    EXPECT_NEAR(middle.Follower()->motionOffset.y, 0, 1e-6);
}

TEST_F(DragTest, PointingPastThePathsStartClampsToIt) {
    Soldier& rear = *players_[0];
    Press(ScreenAt(1.5f));
    MoveTo(ScreenAt(-6.0f));
    EXPECT_NEAR(rear.GetPercent(), 0.0, 1e-3);
    Lift(ScreenAt(-6.0f));
}

TEST_F(DragTest, NothingDragsOutsideReadyAndAHoldEndingWithReadyIsSetDown) {
    Soldier& middle = *players_[1];
    mode_->gameState->SetValue(GameState::Feed);
    Press(ScreenAt(3.5f));
    MoveTo(ScreenAt(4.0f));
    EXPECT_NEAR(DistanceOf(middle), 3.5f, 0.05f);
    Lift(ScreenAt(4.0f));

    mode_->gameState->SetValue(GameState::Ready);
    Press(ScreenAt(3.5f));
    MoveTo(ScreenAt(4.2f));
    ASSERT_GT(middle.Follower()->motionOffset.y, 1);
    mode_->gameState->SetValue(GameState::Ingame);
    // No frame runs between the state change and this check, so the hold must end inside the
    // change itself. At 4.2 the drag had not passed 4.5, so the soldier returns to its old slot.
    EXPECT_EQ(middle.Follower()->motionOffset.y, 0);
    EXPECT_NEAR(DistanceOf(middle), 3.5f, 0.05f);
    // A release that comes after the hold has already ended must log no error.
    Lift(ScreenAt(4.2f));
}

TEST_F(DragTest, EnemiesCannotBeDragged) {
    Soldier* enemy = nullptr;
    for (Soldier* soldier : level_->SoldierManager()->GetItems()) {
        if (soldier->Alliance() == Alliance::Enemy) enemy = soldier;
    }
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->Owner().GetInChildren<DragOnSpline>(true)->Enabled());
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
