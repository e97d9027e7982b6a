/*
 * Plays the level loop of the Main scene from a cold start through feeding and fight to a win or a
 * defeat and on to the next level. Events raised on the CentralBus stand in for soldiers and
 * armies, clicks press the panels' buttons, and stepped frames let delayed panels and the camera
 * catch up. Results are read from the phase, the current panel, the camera name and the save file.
 * A fight is reached by a first Step, then the upgrades and the wait for the button, as in
 * ToReady, then Start.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/camerarig/CameraBrain.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/camera/CameraSystem.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/EnemyKilled.h"
#include "framework/core/events/PlayerKilled.h"
#include "framework/core/events/Rotate.h"
#include "framework/core/events/SoldierUpgraded.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Level.h"
#include "game/flow/GameState.h"
#include "game/flow/LevelMode.h"
#include "game/flow/SaveGameManager.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/CurrencyCounterOverlay.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/ResultPanels.h"
#include "tests/game/support/GameScenario.h"

namespace Kelvo::Rankbrawl::testing {
namespace {

// A file that cannot be opened gives an empty string, which the JSON parse at the caller then
// refuses by throwing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Kelvo::Events::CentralBus;

/// Counts the events of one kind raised on the bus while it lives.
template <class E>
class Counter {
public:
    // The count is static, shared by all counters of the same event, because the handler is a
    // plain function with no object behind it. A new counter sets it back to 0, so two for one
    // event must not live at the same time.
    Counter() {
        count = 0;
        CentralBus::Subscribe<E>(Handler());
    }
    ~Counter() { CentralBus::Unsubscribe<E>(Handler()); }
    static inline int count = 0;

private:
    static void Count(E&) { ++count; }
    // Subscribing and unsubscribing each build the delegate from the same static function, so no
    // handle has to be kept between them.
    static engine::Delegate<void(E&)> Handler() {
        return engine::Delegate<void(E&)>::template FromFunction<&Count>();
    }
};

/// The Main scene as the game starts it; the level mode of the scene, its phases as written.
class LevelModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game_.Load("Main", &error)) << error;
        mode_ = game_.GetEngine().Scenes().Find<LevelMode>(true);
        ASSERT_NE(mode_, nullptr);
        phase_ = mode_->gameState.Get();
        ASSERT_NE(phase_, nullptr);
        // Added after the load but before the first frame is stepped, so states_ holds the phases
        // in the order the first frame writes them. A failed ASSERT above ends SetUp, and the test
        // body then does not run on null pointers.
        phase_->AddListener(std::function<void(const GameState&)>(
            [this](const GameState& state) { states_.push_back(state); }));
    }
    // Makes each test of the fixture fail as well when the scenario has counted an error, even if
    // its own checks pass.
    void TearDown() override { EXPECT_EQ(game_.ErrorCount(), 0u) << game_.ErrorLines(); }

    GameState State() const { return phase_->Value(); }
    Kelvo::Base::UiManager& Ui() { return *Kelvo::Base::UiManager::Instance(); }
    std::string CameraName() { return mode_->cameraSystem->GetCurrentCameraName(); }
    // Use this only while the main panel is the current one: the lookup gives null when another
    // kind of panel is showing, and the result is dereferenced unchecked.
    MainPanel& Main() { return *Ui().GetCurrentPanelAs<MainPanel>(); }
    /// Steps into Ready: with upgrades, by the upgrades the player would make.
    void ToReady() {
        // Raises no event when the mode's count is 0. The phase turns Ready with the last upgrade,
        // but the button comes later, so the wait of up to 60 frames has to end before Start may
        // click it.
        for (int i = 0; i < mode_->upgrades; ++i)
            CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
        ASSERT_TRUE(
            game_.StepUntil([this] { return Main().chargeButton->Owner().ActiveSelf(); }, 60));
    }
    void Start() { game_.Click(*Main().chargeButton); }

    GameScenario game_;
    LevelMode* mode_ = nullptr;
    GameStateValue* phase_ = nullptr;
    std::vector<GameState> states_;
};

TEST_F(LevelModeTest, AColdStartBuildsTheLevelShowsTheFeedingHintAndCutsToTheStartShot) {
    game_.Step();
    EXPECT_EQ(states_,
              (std::vector<GameState>{GameState::Start, GameState::Start, GameState::Feed}));
    ASSERT_NE(mode_->level.Get(), nullptr);
    EXPECT_TRUE(mode_->level->Owner().IsChildOf(mode_->Owner()));
    MainPanel& panel = Main();
    EXPECT_TRUE(panel.feedPanel->Owner().ActiveSelf());
    EXPECT_FALSE(panel.chargeButton->Owner().ActiveSelf());
    // Phase and panels are right within the first frame; the camera's name is checked one frame
    // later.
    game_.Step();
    EXPECT_EQ(CameraName(), "StartCam");
    EXPECT_FALSE(mode_->swapInput->Owner().ActiveSelf());
    EXPECT_TRUE(mode_->feedInput->Owner().ActiveSelf());
}

TEST_F(LevelModeTest, TheLastUpgradeMakesReadyAndTheStartButtonShowsAfterAPause) {
    game_.Step();
    // Set when the level is already in Feed: the mode compares with the count as upgrades come in,
    // and does not fix it when the level is built.
    mode_->upgrades = 2;
    CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
    EXPECT_EQ(State(), GameState::Feed);
    CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
    EXPECT_EQ(State(), GameState::Ready);
    EXPECT_FALSE(Main().chargeButton->Owner().ActiveSelf());
    // At 60 frames a second the button is still hidden after 23 frames, 0.383 s, and shown after
    // 25, 0.417 s, so the pause ends between the two. Changing the pause means changing both step
    // counts.
    game_.Step(23);  // 0.38 s
    EXPECT_FALSE(Main().chargeButton->Owner().ActiveSelf());
    game_.Step(2);
    EXPECT_TRUE(Main().chargeButton->Owner().ActiveSelf());
    EXPECT_FALSE(Main().feedPanel->Owner().ActiveSelf());
}

TEST_F(LevelModeTest, NoUpgradesGoesStraightToReady) {
    // Set before the first step, so the mode finds nothing to feed: Feed is never written, and the
    // button is there in the same frame, without the pause that follows a last upgrade.
    mode_->upgrades = 0;
    game_.Step();
    EXPECT_EQ(states_,
              (std::vector<GameState>{GameState::Start, GameState::Start, GameState::Ready}));
    EXPECT_TRUE(Main().chargeButton->Owner().ActiveSelf());
}

TEST_F(LevelModeTest, ALevelThatSetsItsUpgradesIsFedThatOftenWhateverTheModesCount) {
    struct Case {
        int levelUpgrades;
        int modeUpgrades;
        int wanted;
    };
    // This is the template itself and not a built level, so a count written to it reaches play
    // only with the next level built from it. That is why each case restarts the mode.
    Level& fab = *game_.Assets().LoadTemplate("templates/levels/Level1").Get<Level>();
    // A level count of -1 leaves the choice to the mode, so {-1, 3} wants 3. A count of 0 is a
    // choice of its own: {0, 1} wants none and has to be Ready without one upgrade.
    for (Case c : {Case{2, 1, 2}, Case{0, 1, 0}, Case{-1, 3, 3}}) {
        fab.upgrades = c.levelUpgrades;
        mode_->upgrades = c.modeUpgrades;
        game_.Step();
        mode_->Restart();
        EXPECT_EQ(mode_->UpgradesWanted(), c.wanted);
        for (int made = 0; made < c.wanted; ++made) {
            EXPECT_EQ(State(), GameState::Feed) << "after " << made << " of " << c.wanted;
            CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
        }
        EXPECT_EQ(State(), GameState::Ready) << c.levelUpgrades << " in the level";
    }
}

TEST_F(LevelModeTest, StartShowsTheFightPanelAndBlendsToTheFollowShot) {
    game_.Step();
    ToReady();
    Start();
    EXPECT_EQ(State(), GameState::Ingame);
    ASSERT_NE(Ui().GetCurrentPanelAs<IngamePanel>(), nullptr);
    game_.Step();
    EXPECT_EQ(CameraName(), "IngameFollowCam");

    // Shown twice, the panel still raises one Rotate per click.
    Ui().ShowPanel<IngamePanel>();
    // Made after the second showing, so it counts only the click. A click listener added at each
    // showing would raise two events here.
    Counter<Kelvo::Events::Rotate> rotates;
    game_.Click(*Ui().GetCurrentPanelAs<IngamePanel>()->rotateBtn);
    EXPECT_EQ(rotates.count, 1);
}

TEST_F(LevelModeTest, DefeatShowsGameOverAfterAPauseAndRetryRebuildsTheSameLevel) {
    game_.Step();
    ToReady();
    Start();
    // A Ref turns false once its level is destroyed, which the check after the rounds relies on; a
    // plain pointer could not tell.
    const engine::Ref<Level> first = mode_->level;
    const std::string firstName = first->Owner().Name();
    for (int round = 0; round < 2; ++round) {
        CentralBus::Raise(Kelvo::Events::PlayerKilled{});
        EXPECT_EQ(State(), GameState::GameOver);
        // 35 frames are 0.583 s and 37 are 0.617 s, so the panel has to appear about 0.6 s after
        // the defeat.
        game_.Step(35);
        EXPECT_EQ(Ui().GetCurrentPanelAs<GameOverPanel>(), nullptr) << "0.58 s: not yet";
        game_.Step(2);
        GameOverPanel* over = Ui().GetCurrentPanelAs<GameOverPanel>();
        ASSERT_NE(over, nullptr);
        game_.Click(*over->retryButton);
        EXPECT_EQ(State(), GameState::Feed);
        ToReady();
        Start();
    }
    EXPECT_FALSE(first) << "the old level is gone";
    EXPECT_EQ(mode_->level->Owner().Name(), firstName);
    // One listener each, however often the level was built.
    int onStart = 0, onRetry = 0;
    // By now three levels have been built, the first and one for each retry, so handlers added at
    // each build would count 3. ShowPanel is used here to get at the panels whose events are
    // compared.
    for (const auto& handler : mode_->AutoEventHandlers()) {
        if (handler.uiEvent == Ui().ShowPanel<MainPanel>()->OnChargedClicked()) ++onStart;
        if (handler.uiEvent == Ui().ShowPanel<GameOverPanel>()->OnRetryClicked()) ++onRetry;
    }
    EXPECT_EQ(onStart, 1);
    EXPECT_EQ(onRetry, 1);
}

TEST_F(LevelModeTest, AFeedThatFinishesAfterTheStartDoesNotRewindTheFight) {
    game_.Step();
    mode_->upgrades = 1;
    CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
    // Half a second outlasts the pause before the start button shows, so that the click finds it.
    game_.Step(30);
    Start();
    ASSERT_EQ(State(), GameState::Ingame);
    // A second soldier was still eating when the count was reached.
    CentralBus::Raise(Kelvo::Events::SoldierUpgraded{});
    // Again longer than that pause, so a late return to Ready would have had time to show itself.
    game_.Step(30);
    EXPECT_EQ(State(), GameState::Ingame);
    EXPECT_NE(Ui().GetCurrentPanelAs<IngamePanel>(), nullptr);
}

TEST_F(LevelModeTest, TheStartButtonIsPressedByAClickOnItsScreenPosition) {
    game_.Step();
    ToReady();
    const engine::Rect area = Main().chargeButton->Get<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_GT(area.width, 0);
    // Beside the button nothing happens; on it the fight starts.
    game_.Click({area.x - 5, area.y - 5});
    EXPECT_EQ(State(), GameState::Ready);
    game_.Click(area.Center());
    EXPECT_EQ(State(), GameState::Ingame);
}

TEST_F(LevelModeTest, AWinShowsTheLevelDonePanelSavesTheNextNumberAndNextBuildsIt) {
    game_.Step();
    ToReady();
    Start();
    CentralBus::Raise(Kelvo::Events::EnemyKilled{});
    EXPECT_EQ(State(), GameState::GameDone);
    EXPECT_EQ(SaveGameManager::Instance()->Level(), 2);
    // No frame passes between the win and this read, so the file has to be written while
    // EnemyKilled is being handled, not at a later pause or quit.
    const auto saved = nlohmann::json::parse(ReadFile(game_.SaveFolder() / "savegame.json"));
    EXPECT_EQ(saved["SaveData100"]["level"], 2) << saved.dump();
    const int reward = mode_->level->coins;
    // A reward of 0 would give the counter nothing to count, and the checks on its movement and
    // its text would fail or prove nothing.
    ASSERT_GT(reward, 0);
    EXPECT_EQ(saved["SaveData100"]["coins"], reward) << saved.dump();
    game_.Step(35);
    EXPECT_EQ(Ui().GetCurrentPanelAs<GameDonePanel>(), nullptr);
    game_.Step(2);
    GameDonePanel* done = Ui().GetCurrentPanelAs<GameDonePanel>();
    ASSERT_NE(done, nullptr);
    // The coins fly into the counter, which counts up to the new total.
    ASSERT_TRUE(Ui().IsOverlayActive<CurrencyCounterOverlay>());
    CurrencyCounter& counter = *Ui().GetOverlay<CurrencyCounterOverlay>()->counter;
    EXPECT_TRUE(counter.IsCounting());
    // Allows 300 frames, 5 s, for the counting, so a counter that never stops fails the test and
    // does not hang it.
    ASSERT_TRUE(game_.StepUntil([&] { return !counter.IsCounting(); }, 60 * 5));
    EXPECT_EQ(counter.text->text, std::to_string(reward));
    const engine::Ref<Level> won = mode_->level;
    game_.Click(*done->nextButton);
    EXPECT_EQ(State(), GameState::Feed);
    EXPECT_FALSE(Ui().IsOverlayActive<CurrencyCounterOverlay>());
    EXPECT_EQ(Main().coinsText->text, std::to_string(reward))
        << "the main panel shows the coins won";
    // The next level is asked for by the click, but the won one is only required to be gone after
    // a further frame.
    game_.Step();
    EXPECT_FALSE(won);
    EXPECT_NE(mode_->level.Get(), nullptr);
}

TEST_F(LevelModeTest, TheFirstArmyToFallDecidesTheLevel) {
    struct Case {
        bool enemyFirst;
        GameState result;
    };
    for (Case c : {Case{true, GameState::GameDone}, Case{false, GameState::GameOver}}) {
        game_.Step();
        ToReady();
        Start();
        if (c.enemyFirst) {
            CentralBus::Raise(Kelvo::Events::EnemyKilled{});
            CentralBus::Raise(Kelvo::Events::PlayerKilled{});
        } else {
            CentralBus::Raise(Kelvo::Events::PlayerKilled{});
            CentralBus::Raise(Kelvo::Events::EnemyKilled{});
        }
        // One second outlasts the pause of about 0.6 s before a result panel, so a panel for the
        // second, late event would have appeared by now and replaced the right one.
        game_.Step(60);
        EXPECT_EQ(State(), c.result);
        EXPECT_EQ(Ui().GetCurrentPanelAs<GameDonePanel>() != nullptr, c.enemyFirst);
        EXPECT_EQ(Ui().GetCurrentPanelAs<GameOverPanel>() != nullptr, !c.enemyFirst);
        // Gives the second case a new level without going through a button of the result panel,
        // which differs between the cases.
        mode_->Restart();
    }
}

}  // namespace
}  // namespace Kelvo::Rankbrawl::testing
