/*
 * Plays the start-up path from the Loader scene to the fight. Frames are stepped until a LevelMode
 * holds a built level, and by then the loader's own component must be gone. A level that starts in
 * Feed gets one tap on the first player soldier listed, then a wait for the charge button to show;
 * one that starts in Ready skips this. Clicking the button must lead to Ingame with an empty error
 * log.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/flow/LoadScene.h"
#include "game/ui/MainPanel.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

// The game as it starts: the loader brings up Main, the level is built, and a player who taps a
// soldier and then the start button is in the fight.
TEST(StartUpScenarioTest, FromTheLoaderToTheFight) {
    GameScenario game;
    std::string error;
    ASSERT_TRUE(game.Load("Loader", &error)) << error;
    ASSERT_NE(game.GetEngine().Scenes().Find<LoadScene>(), nullptr);
    LevelMode* mode = nullptr;
    ASSERT_TRUE(game.StepUntil(
        [&] {
            // Looked up again on each check, because there is no LevelMode until Main has come up.
            mode = game.GetEngine().Scenes().Find<LevelMode>();
            return mode && mode->level;
        },
        120));
    EXPECT_EQ(game.GetEngine().Scenes().Find<LoadScene>(true), nullptr)
        << "Main replaced the loader";
    auto state = [mode] { return mode->gameState->Value(); };
    ASSERT_TRUE(state() == GameState::Feed || state() == GameState::Ready);

    // Fetched on each use, since the current panel may be null or of another type while the
    // soldier eats.
    auto panel = [] { return Kelvo::Base::UiManager::Instance()->GetCurrentPanelAs<MainPanel>(); };
    if (state() == GameState::Feed) {
        for (Soldier* soldier : mode->level->SoldierManager()->GetItems()) {
            if (soldier->Alliance() != Alliance::Player) continue;
            game.Click(GameScenario::ScreenPointOf(soldier->GetTransform().Position() +
                                                   engine::Vector3(0, 1, 0)));
            break;
        }
        ASSERT_TRUE(game.StepUntil(
            [&] { return panel() && panel()->chargeButton->Owner().ActiveSelf(); }, 60 * 4));
    }
    game.Click(*panel()->chargeButton);
    EXPECT_EQ(state(), GameState::Ingame);
    EXPECT_EQ(game.ErrorCount(), 0u) << game.ErrorLines();
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
