/*
 * Takes a level from its building to its result. SetupLevel spawns it and enters Feed, or Ready if
 * no upgrades are wanted; enough upgrades lead from Feed to Ready, the panel's click to Ingame,
 * and a kill event to GameOver or GameDone, whose button builds a level again through Restart. The
 * shared gameState value links these steps: handlers check it to drop events that come in the
 * wrong phase. Bus subscriptions last from OnEnter to OnDestroy, across restarts.
 */
#include "game/flow/LevelMode.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Spawn.h"
#include "framework/core/CentralBus.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Level.h"
#include "game/flow/SaveGameManager.h"
#include "game/ui/CurrencyCounterOverlay.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/ResultPanels.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::LevelMode, "LevelMode");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::LevelMode::Restart, "LevelMode.Restart");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::LevelMode::ChargedClickedHandler,
                   "LevelMode.ChargedClickedHandler");
RB_REGISTER_METHOD(&Kelvo::Rankbrawl::LevelMode::NextLevel, "LevelMode.NextLevel");

namespace {

using Kelvo::Events::CentralBus;

constexpr float kReadyDelay = 0.4f;
constexpr float kGameOverDelay = 0.6f;
constexpr float kGameDoneDelay = 0.6f;

// Serves both directions, so that the delegate taken off the bus is built exactly like the one put
// on it.
template <auto Method, class Event>
void Toggle(bool on, LevelMode* mode) {
    auto handler = engine::Delegate<void(Event&)>::template Bind<Method>(mode);
    if (on) {
        CentralBus::Subscribe<Event>(handler);
    } else {
        CentralBus::Unsubscribe<Event>(handler);
    }
}

}  // namespace

void LevelMode::Fields(engine::FieldVisitor& v) {
    GameMode::Fields(v);
    v.Field("upgrades", upgrades);
    v.Field("swapInput", swapInput);
    v.Field("feedInput", feedInput);
    v.Field("gameState", gameState);
    v.Field("levelGenerator", levelGenerator);
}

void LevelMode::OnEnter() {
    GameMode::OnEnter();
    SetState(GameState::Start);
    cameraSystem = GetInChildren<Kelvo::Base::CameraSystem>();
    if (!cameraSystem) {
        engine::Log::Error(
            "LevelMode on '" + Owner().Name() +
            "' finds no CameraSystem on its object or its children: the camera stays put");
    }
    // Comes before the level is built, so that events raised during the spawn reach the handlers,
    // and after the camera search, whose result the camera handlers use.
    Subscribe(true);
    SetupLevel();
}

void LevelMode::OnDestroy() {
    Subscribe(false);
}

void LevelMode::Subscribe(bool on) {
    Toggle<&LevelMode::CameraRegisterHandler, Kelvo::Events::RegisterCameraEvent>(on, this);
    Toggle<&LevelMode::CameraUnregisterHandler, Kelvo::Events::UnregisterCameraEvent>(on, this);
    Toggle<&LevelMode::CameraTransitionHandler, Kelvo::Events::CameraTransitionEvent>(on, this);
    Toggle<&LevelMode::SoldierUpgradedHandler, Kelvo::Events::SoldierUpgraded>(on, this);
    Toggle<&LevelMode::PlayerKilledHandler, Kelvo::Events::PlayerKilled>(on, this);
    Toggle<&LevelMode::EnemyKilledHandler, Kelvo::Events::EnemyKilled>(on, this);
}

void LevelMode::SetState(GameState state) {
    if (GameStateValue* phase = gameState.Get()) phase->SetValue(state);
}

// Without the shared value the phase reads as Start, so handlers that wait for Feed or Ingame
// ignore their events.
GameState LevelMode::State() const {
    const GameStateValue* phase = gameState.Get();
    return phase ? phase->Value() : GameState::Start;
}

void LevelMode::SetupLevel() {
    SetState(GameState::Start);
    // Lets the new level start its own ReadyCo; the flag is still set if the last level went
    // through feeding.
    readyStarted_ = false;
    int levelNumber = 1;
    SaveGameManager* save = SaveGameManager::Instance();
    if (save) {
        levelNumber = save->Level();
    } else {
        engine::Log::Error("LevelMode: no SaveGameManager; building level 1");
    }
    const LevelGenerator* catalogue = levelGenerator.Get();
    const Kelvo::Rankbrawl::Level* fab = catalogue ? catalogue->GetLevelFab(levelNumber) : nullptr;
    // Without a template the setup ends here: the phase stays at Start, and neither the panel nor
    // the inputs are touched.
    if (!fab) {
        engine::Log::Error("LevelMode: no level template for level " + std::to_string(levelNumber));
        return;
    }
    // The level must exist before UpgradesWanted is asked below, because its own count takes
    // precedence over the mode's.
    level = &engine::Spawn(*fab, engine::Vector3::Zero(), engine::Quaternion::Identity(), &Owner());
    if (save) save->OnLevelStarted();

    Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance();
    MainPanel* panel = ui ? ui->ShowPanel<MainPanel>() : nullptr;
    if (panel && save) panel->SetCoins(save->Coins());
    // With nothing to feed, the panel is made ready at once, without the delay of ReadyCo.
    if (UpgradesWanted() <= 0) {
        SetState(GameState::Ready);
        if (panel) panel->SetReady();
    } else {
        // Counting starts from zero for each level. Upgrades reported during the spawn are not
        // counted either, as the phase is still Start then.
        upgradeCounter = 0;
        if (panel) panel->SetAsFeed();
        SetState(GameState::Feed);
    }
    // Added as unique because SetupLevel runs again on each restart and may be given the same
    // panel.
    if (engine::Event<>* click = panel ? panel->OnChargedClicked() : nullptr) {
        AddUniqueAutoEventListener(
            *click, engine::Delegate<void()>::Bind<&LevelMode::ChargedClickedHandler>(this));
    }
    // Both inputs are set on each build, even when feeding is skipped, so nothing carries over
    // from the last level.
    if (swapInput) swapInput->Owner().SetActive(false);
    if (feedInput) feedInput->Owner().SetActive(true);
}

void LevelMode::Restart() {
    if (Kelvo::Rankbrawl::Level* old = level.Get()) engine::Destroy(old->Owner());
    // Cleared at once, so that a setup that finds no template does not leave a reference to the
    // destroyed level.
    level = nullptr;
    SetupLevel();
}

void LevelMode::ChargedClickedHandler() {
    if (Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance())
        ui->ShowPanel<IngamePanel>();
    // The phase changes before the fight starts, so that a kill event raised by StartGame already
    // finds Ingame and is not dropped.
    SetState(GameState::Ingame);
    if (Kelvo::Rankbrawl::Level* fight = level.Get()) fight->StartGame();
}

void LevelMode::SoldierUpgradedHandler(Kelvo::Events::SoldierUpgraded&) {
    // Upgrades count only while feeding: a soldier that finishes eating after the fight began
    // must not take the level back to Ready.
    if (State() != GameState::Feed) return;
    ++upgradeCounter;
    // With three upgrades wanted, the third starts ReadyCo; readyStarted_ keeps a further one from
    // starting it twice.
    if (upgradeCounter >= UpgradesWanted() && !readyStarted_) {
        readyStarted_ = true;
        StartRoutine(ReadyCo());
    }
}

void LevelMode::NextLevel() {
    if (Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance()) {
        // Removes the counter that GameDoneCo put up. Which level comes next is not decided here:
        // SetupLevel reads the number from the save.
        ui->HideOverlay<CurrencyCounterOverlay>();
    }
    Restart();
}

int LevelMode::UpgradesWanted() const {
    const Kelvo::Rankbrawl::Level* current = level.Get();
    // A level's own count of 0 or more wins, and a negative one defers to the mode. With 3 set on
    // the mode, a level with 0 skips feeding and a level with -1 wants 3.
    return current && current->upgrades >= 0 ? current->upgrades : upgrades;
}

void LevelMode::PlayerKilledHandler(Kelvo::Events::PlayerKilled&) {
    // A late arrow after a win, or a level rebuilt meanwhile, must not turn the result round.
    if (State() != GameState::Ingame) return;
    StartRoutine(GameOverCo());
}

void LevelMode::EnemyKilledHandler(Kelvo::Events::EnemyKilled&) {
    if (State() != GameState::Ingame) return;
    // Set here, before any coins are added, so that a second kill event fails the check above and
    // the win is paid once.
    SetState(GameState::GameDone);
    if (SaveGameManager* save = SaveGameManager::Instance()) {
        // The balance is read on both sides of the payment for GameDoneCo to show later: with 40
        // saved and 25 won, the counter starts at 40 and gains 25 to reach 65.
        coinsBefore_ = save->Coins();
        if (const Kelvo::Rankbrawl::Level* won = level.Get()) save->AddCoins(won->coins);
        coinsAfter_ = save->Coins();
        save->OnLevelDone();
        // Saved before the result delay, so the reward does not depend on the routine running to
        // its end.
        save->SaveAndSync();
    }
    StartRoutine(GameDoneCo());
}

void LevelMode::CameraRegisterHandler(Kelvo::Events::RegisterCameraEvent& event) {
    // Without a camera system the event is dropped; OnEnter has already logged that error.
    if (Kelvo::Base::CameraSystem* cameras = cameraSystem.Get())
        cameras->RegisterCamera(event.camera.Get());
}

void LevelMode::CameraUnregisterHandler(Kelvo::Events::UnregisterCameraEvent& event) {
    if (Kelvo::Base::CameraSystem* cameras = cameraSystem.Get())
        cameras->UnRegisterCamera(event.camera.Get());
}

void LevelMode::CameraTransitionHandler(Kelvo::Events::CameraTransitionEvent& event) {
    if (Kelvo::Base::CameraSystem* cameras = cameraSystem.Get()) cameras->StartTransition(event);
}

engine::Routine LevelMode::ReadyCo() {
    // The phase turns Ready at once; only the panel's change waits the 0.4 s.
    SetState(GameState::Ready);
    co_await engine::WaitSeconds(kReadyDelay);
    // The player may have started the fight meanwhile, or the level may be over.
    if (State() != GameState::Ready) co_return;
    Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance();
    // Asks for the current panel instead of showing one, so the main panel is not brought back
    // over another that has replaced it.
    if (MainPanel* panel = ui ? ui->GetCurrentPanelAs<MainPanel>() : nullptr) panel->SetReady();
}

engine::Routine LevelMode::GameOverCo() {
    // Leaving Ingame before the wait makes later kill events fail their check, so neither a second
    // loss nor a win can follow.
    SetState(GameState::GameOver);
    if (SaveGameManager* save = SaveGameManager::Instance()) save->OnLevelFailed();
    co_await engine::WaitSeconds(kGameOverDelay);
    Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance();
    GameOverPanel* panel = ui ? ui->ShowPanel<GameOverPanel>() : nullptr;
    if (engine::Event<>* click = panel ? panel->OnRetryClicked() : nullptr) {
        // Retry goes straight to Restart, as no currency counter is shown after a loss.
        AddUniqueAutoEventListener(*click,
                                   engine::Delegate<void()>::Bind<&LevelMode::Restart>(this));
    }
}

engine::Routine LevelMode::GameDoneCo() {
    co_await engine::WaitSeconds(kGameDoneDelay);
    Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance();
    GameDonePanel* panel = ui ? ui->ShowPanel<GameDonePanel>() : nullptr;
    if (engine::Event<>* click = panel ? panel->OnNextClicked() : nullptr) {
        AddUniqueAutoEventListener(*click,
                                   engine::Delegate<void()>::Bind<&LevelMode::NextLevel>(this));
    }
    // The coins burst from the middle of the screen into the counter.
    CurrencyCounterOverlay* counter = ui ? ui->ShowOverlay<CurrencyCounterOverlay>() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    // Without a main camera there is no point for the coins to start from, so the counter is shown
    // but not filled.
    if (counter && camera) {
        counter->SetCount(coinsBefore_);
        const engine::Ray ray = camera->ScreenPointToRay(
            {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f, 0});
        // The burst starts 10 units along the ray through the screen's centre. The gain and the
        // final balance are passed separately, so the counter is told the total it must end on.
        counter->RewardCoins(ray.GetPoint(10), coinsAfter_ - coinsBefore_, coinsAfter_, camera);
    }
}

}  // namespace Kelvo::Rankbrawl
