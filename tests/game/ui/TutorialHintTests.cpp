/*
 * Plays the first level's tutorial through simulated clicks and checks where the hint points at
 * each stage. The hint first targets the player's rearmost soldier, hides after the click that
 * feeds it, then targets the start button once that appears, and hides again when the level is
 * running. Each click uses the target the hint itself returned, so the steps depend on one another
 * and on the frames between them.
 */
#include <gtest/gtest.h>

#include "framework/ui/UiManager.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/ui/MainPanel.h"
#include "game/ui/TutorialHint.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

TEST(TutorialHintTest, TapsOnTheSoldierToFeedThenOnTheStartButtonThenHides) {
    GameScenario game;
    std::string error;
    ASSERT_TRUE(game.Load("Main", &error)) << error;
    game.Step(2);
    auto* hint = game.GetEngine().Scenes().Find<TutorialHint>();
    LevelMode* mode = game.GetEngine().Scenes().Find<LevelMode>();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(mode->level->Get<TutorialLevel>(), nullptr) << "the first level teaches";

    const Soldier* rear = nullptr;
    for (const Soldier* soldier : mode->level->SoldierManager()->GetItems()) {
        // The rear soldier is the player's one with the smallest StartPosition; enemies are
        // skipped.
        if (soldier->Alliance() == Alliance::Player &&
            (!rear || soldier->StartPosition() < rear->StartPosition()))
            rear = soldier;
    }
    engine::Vector2 target;
    ASSERT_TRUE(hint->TryGetTarget(target));
    // The hint aims one unit above the soldier's position, so the same offset is projected here
    // before comparing within one pixel.
    const engine::Vector2 onRear =
        GameScenario::ScreenPointOf(rear->GetTransform().Position() + engine::Vector3(0, 1, 0));
    EXPECT_LT(engine::Vector2::Distance(target, onRear), 1);
    EXPECT_TRUE(hint->pointer->Owner().ActiveSelf());

    // Following the hint feeds that soldier; the hint waits while it eats.
    game.Click(target);
    game.Step();
    EXPECT_FALSE(hint->TryGetTarget(target));
    EXPECT_FALSE(hint->pointer->Owner().ActiveSelf());

    auto* panel = Kelvo::Base::UiManager::Instance()->GetCurrentPanelAs<MainPanel>();
    ASSERT_TRUE(game.StepUntil([&] { return panel->chargeButton->Owner().ActiveSelf(); }, 60 * 4));
    // StepUntil stops as soon as the button is active, so one more frame lets the hint react to
    // it.
    game.Step();
    ASSERT_TRUE(hint->TryGetTarget(target));
    const engine::Rect start = panel->chargeButton->Get<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_LT(engine::Vector2::Distance(target, start.Center()), 1);

    game.Click(target);
    EXPECT_EQ(mode->gameState->Value(), GameState::Ingame);
    game.Step();
    EXPECT_FALSE(hint->pointer->Owner().ActiveSelf());
    EXPECT_EQ(game.ErrorCount(), 0u) << game.ErrorLines();
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
