#pragma once

#include "engine/scene/Component.h"
#include "framework/camera/CameraSystem.h"
#include "framework/core/events/CameraTransitionEvent.h"
#include "game/flow/GameState.h"

namespace Kelvo::Rankbrawl {

class Level;

/// Runs a level in a developer scene without the game flow: it shows the cameras the armies ask
/// for and starts the fight by itself `startDelay` seconds after its first frame.
class BattleDirector : public engine::Component {
public:
    engine::Ref<Kelvo::Rankbrawl::Level> level;
    engine::Ref<GameStateValue> gameState;
    engine::Ref<Kelvo::Base::CameraSystem> cameraSystem;
    float startDelay = 1;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Begin() override;
    void Tick() override;

    void CameraTransitionHandler(Kelvo::Events::CameraTransitionEvent& event);

private:
    float waited_ = 0;
    bool started_ = false;
};

}  // namespace Kelvo::Rankbrawl
