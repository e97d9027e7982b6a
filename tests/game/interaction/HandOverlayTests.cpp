/*
 * Checks the on-screen hand that follows the pointer with a delay and decides what a tap hits.
 * Input events are injected and frames stepped, then the tests read the published hand position,
 * the pressed flag of the drawn hand, or which soldier began to feed. Where the delay itself
 * matters, events are injected directly, because the scenario's MovePointer waits until the hand
 * has caught up.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/interaction/HandOverlay.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

// Runs in Main after two frames, and fails at the end of a test if an error was logged.
class HandOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game_.Load("Main", &error)) << error;
        game_.Step(2);
        hand_ = game_.GetEngine().Scenes().Find<HandOverlay>();
        ASSERT_NE(hand_, nullptr);
    }
    void TearDown() override { EXPECT_EQ(game_.ErrorCount(), 0u) << game_.ErrorLines(); }

    // Reads the position the hand shares with the rest of the game, and drops z to compare it with
    // screen points.
    engine::Vector2 Published() const {
        const engine::Vector3 at = hand_->handPosition->Value();
        return {at.x, at.y};
    }

    GameScenario game_;
    HandOverlay* hand_ = nullptr;
};

TEST_F(HandOverlayTest, TheHandTrailsTheMouseWithoutOvershootAndSettlesOnIt) {
    // Settles the hand at a known start, 320 across and 600 up or down from the target, so the
    // trail begins about 680 pixels away.
    game_.MovePointer({100, 100});
    const engine::Vector2 target{420, 700};
    engine::Input::Inject(engine::InputEvent::PointerMove(target));
    float last = engine::Vector2::Distance(Published(), target);
    bool lagged = false;
    for (int frame = 0; frame < 60; ++frame) {
        game_.Step();
        const float now = engine::Vector2::Distance(Published(), target);
        EXPECT_LE(now, last + 1e-3f) << "frame " << frame << ": it never goes past and comes back";
        // After a single frame the hand must still be more than a pixel off, or it would be
        // jumping and not trailing.
        if (frame == 0) lagged = now > 1;
        last = now;
    }
    EXPECT_TRUE(lagged) << "the hand lags the pointer";
    EXPECT_LT(last, 1e-3f);
    // The drawn hand is where it points.
    const engine::Rect drawn = hand_->hand->Get<engine::ui::RectTransform>()->ScreenRect();
    const auto* rect = hand_->hand->Get<engine::ui::RectTransform>();
    // The pivot is the point of the image that must sit on the target. With a width of 200 and a
    // pivot of 0.25, for example, it lies 50 pixels in from x.
    EXPECT_NEAR(drawn.x + drawn.width * rect->pivot.x, target.x, 1);
    EXPECT_NEAR(drawn.y + drawn.height * rect->pivot.y, target.y, 1);
}

TEST_F(HandOverlayTest, ATouchMovesTheHandAndPressesIt) {
    game_.MovePointer({100, 100});
    // No move event is sent: the touch alone has to bring the hand over, and 40 frames give it
    // time to arrive.
    engine::Input::Inject(engine::InputEvent::TouchDown(7, {300, 500}));
    game_.Step(40);
    EXPECT_LT(engine::Vector2::Distance(Published(), {300, 500}), 1);
    EXPECT_TRUE(hand_->hand->GetBool(HandOverlay::AB_Pressed));
    engine::Input::Inject(engine::InputEvent::TouchUp(7, {300, 500}));
    game_.Step();
    EXPECT_FALSE(hand_->hand->GetBool(HandOverlay::AB_Pressed));
}

TEST_F(HandOverlayTest, AQuickTapSelectsWhatIsUnderTheHandNotUnderTheFinger) {
    LevelMode* mode = game_.GetEngine().Scenes().Find<LevelMode>();
    std::vector<Soldier*> players;
    for (Soldier* soldier : mode->level->SoldierManager()->GetItems()) {
        if (soldier->Alliance() == Alliance::Player) players.push_back(soldier);
    }
    ASSERT_GE(players.size(), 2u);
    auto screenOf = [](const Soldier& soldier) {
        return GameScenario::ScreenPointOf(soldier.GetTransform().Position() +
                                           engine::Vector3(0, 1, 0));
    };
    game_.MovePointer(screenOf(*players[0]));
    // The finger lands on the second soldier and lifts at once: the hand is still on the first.
    engine::Input::Inject(engine::InputEvent::PointerMove(screenOf(*players[1])));
    // The move and the press share one frame and the release comes in the next, so the hand has no
    // time to cross over. Click would wait for it and feed the second soldier.
    engine::Input::Inject(engine::InputEvent::PointerDown(0, screenOf(*players[1])));
    game_.Step();
    engine::Input::Inject(engine::InputEvent::PointerUp(0, screenOf(*players[1])));
    game_.Step();
    EXPECT_TRUE(players[0]->Feeding());
    EXPECT_FALSE(players[1]->Feeding());
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
