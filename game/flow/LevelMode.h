#pragma once

#include "engine/core/Routine.h"
#include "framework/camera/CameraSystem.h"
#include "framework/core/GameMode.h"
#include "framework/core/events/CameraTransitionEvent.h"
#include "framework/core/events/EnemyKilled.h"
#include "framework/core/events/PlayerKilled.h"
#include "framework/core/events/RegisterCameraEvent.h"
#include "framework/core/events/SoldierUpgraded.h"
#include "framework/core/events/UnregisterCameraEvent.h"
#include "game/flow/GameState.h"
#include "game/flow/LevelGenerator.h"
#include "game/interaction/TouchInput.h"

namespace Kelvo::Rankbrawl {

class Level;

/// The game mode that runs the levels: it builds the current level from the catalogue, shows
/// the main panel and drives the shared level phase through feeding, ready, the fight, and game
/// over with a retry that rebuilds the level. It relays the bus's camera events to the camera
/// system on its object.
class LevelMode : public Kelvo::Base::GameMode {
public:
    /// Upgrades the player makes in the feeding phase of a level that does not set its own; 0 or
    /// less: no feeding phase.
    int upgrades = 0;
    /// The touch inputs that pick soldiers to drag (Ready) and to feed (Feed).
    engine::Ref<SwapInput> swapInput;
    engine::Ref<FeedInput> feedInput;
    engine::Ref<GameStateValue> gameState;
    engine::Ref<LevelGenerator> levelGenerator;
    engine::Ref<Kelvo::Rankbrawl::Level> level;
    engine::Ref<Kelvo::Base::CameraSystem> cameraSystem;
    int upgradeCounter = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnter() override;
    void OnDestroy() override;

    /// The retry button's callback: the level is built again, with the same number.
    void Restart();
    /// The start button's callback: the fight begins.
    void ChargedClickedHandler();
    /// The next button's callback: the level of the new number is built.
    void NextLevel();
    /// The upgrades the current level wants made: its own count when it sets one, else
    /// `upgrades`.
    int UpgradesWanted() const;

    void SoldierUpgradedHandler(Kelvo::Events::SoldierUpgraded& event);
    /// Acts only during the fight: the first of the two armies to fall decides.
    void PlayerKilledHandler(Kelvo::Events::PlayerKilled& event);
    void EnemyKilledHandler(Kelvo::Events::EnemyKilled& event);
    void CameraRegisterHandler(Kelvo::Events::RegisterCameraEvent& event);
    void CameraUnregisterHandler(Kelvo::Events::UnregisterCameraEvent& event);
    void CameraTransitionHandler(Kelvo::Events::CameraTransitionEvent& event);

private:
    void SetupLevel();
    void SetState(GameState state);
    GameState State() const;
    engine::Routine ReadyCo();
    engine::Routine GameOverCo();
    engine::Routine GameDoneCo();
    void Subscribe(bool on);

    bool readyStarted_ = false;
    int coinsBefore_ = 0;
    int coinsAfter_ = 0;
};

}  // namespace Kelvo::Rankbrawl
