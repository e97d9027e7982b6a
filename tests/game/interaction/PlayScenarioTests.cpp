/*
 * Plays one whole level through input alone, from feeding to the end of the battle. Soldiers are
 * fed one after another until the state leaves Feed, then the rear one is dragged past its
 * neighbour, the charge button is clicked and frames run until the fight is decided. Each stage
 * waits for the state the next one needs. Winning and losing both pass; what counts is that the
 * game gets there without logging an error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/ui/MainPanel.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

// Sorted by slot, so the first is the rear soldier whatever order the manager lists them in. The
// pointers hold until a soldier is upgraded.
std::vector<Soldier*> PlayersBySlot(const Level& level) {
    std::vector<Soldier*> players;
    for (Soldier* soldier : level.SoldierManager()->GetItems()) {
        if (soldier->Alliance() == Alliance::Player) players.push_back(soldier);
    }
    std::sort(players.begin(), players.end(),
              [](Soldier* a, Soldier* b) { return a->StartPosition() < b->StartPosition(); });
    return players;
}

// A player's first level, with touches at the screen points the camera shows: feed the
// soldiers the level asks for, move the rear soldier forward, press start, and let the armies
// fight it out.
TEST(PlayScenarioTest, FeedDragStartAndFightToTheEnd) {
    GameScenario game;
    std::string error;
    ASSERT_TRUE(game.Load("Main", &error)) << error;
    game.Step(2);
    LevelMode* mode = game.GetEngine().Scenes().Find<LevelMode>();
    ASSERT_NE(mode, nullptr);
    auto state = [mode] { return mode->gameState->Value(); };
    ASSERT_EQ(state(), GameState::Feed);

    auto tapOn = [&game](const Soldier& soldier) {
        game.Click(GameScenario::ScreenPointOf(soldier.GetTransform().Position() +
                                               engine::Vector3(0, 1, 0)));
    };
    // Takes the soldiers in turn: with three of them the rounds pick 0, 1, 2, 0, 1. The cap of
    // five keeps a level that never leaves Feed from looping forever.
    for (int fed = 0; state() == GameState::Feed && fed < 5; ++fed) {
        // Read again each round, since the soldier fed in the last one has been replaced.
        std::vector<Soldier*> players = PlayersBySlot(*mode->level);
        Soldier& target = *players[static_cast<std::size_t>(fed) % players.size()];
        engine::Ref<Soldier> eating(&target);
        tapOn(target);
        ASSERT_TRUE(target.Feeding());
        ASSERT_TRUE(game.StepUntil([&] { return !eating; }, 60 * 4))
            << "the fed soldier is replaced";
    }
    ASSERT_TRUE(game.StepUntil(
        [&] {
            auto* panel = Kelvo::Base::UiManager::Instance()->GetCurrentPanelAs<MainPanel>();
            return state() == GameState::Ready && panel &&
                   panel->chargeButton->Owner().ActiveSelf();
        },
        60));

    // Drag the rear soldier past the middle one.
    const engine::Spline& path = *mode->level->Island()->spline;
    auto screenAt = [&path](float distance) {
        return GameScenario::ScreenPointOf(path.Evaluate(path.Travel(0.0, distance, 1)).position +
                                           engine::Vector3(0, 1, 0));
    };
    std::vector<Soldier*> players = PlayersBySlot(*mode->level);
    Soldier& rear = *players.front();
    // Saved before the drag, because the swap changes both soldiers' slots.
    const float rearSlot = rear.StartPosition(), middleSlot = players[1]->StartPosition();
    game.MovePointer(screenAt(rearSlot));
    engine::Input::Inject(engine::InputEvent::PointerDown(0, screenAt(rearSlot)));
    game.Step();
    // Slides the finger in small steps, one a frame. With slots 1.5 and 3.5 it goes from 1.5 to
    // 4.0, passing the midpoint 2.5 but not 4.5, where a swap with the front soldier would be
    // near.
    for (float d = rearSlot; d <= middleSlot + 0.6f; d += 0.25f) {
        engine::Input::Inject(engine::InputEvent::PointerMove(screenAt(d)));
        game.Step();
    }
    // The hand lags behind the finger, so it is allowed to catch up before the release.
    game.MovePointer(screenAt(middleSlot + 0.6f));
    engine::Input::Inject(engine::InputEvent::PointerUp(0, screenAt(middleSlot + 0.6f)));
    game.Step(2);
    EXPECT_EQ(rear.StartPosition(), middleSlot);
    EXPECT_EQ(players[1]->StartPosition(), rearSlot);

    game.Click(*Kelvo::Base::UiManager::Instance()->GetCurrentPanelAs<MainPanel>()->chargeButton);
    ASSERT_EQ(state(), GameState::Ingame);
    ASSERT_TRUE(game.StepUntil(
        [&] { return state() == GameState::GameDone || state() == GameState::GameOver; }, 60 * 90));
    // Runs one more second, so errors logged just after the result are caught too.
    game.Step(60);
    EXPECT_EQ(game.ErrorCount(), 0u) << game.ErrorLines();
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
