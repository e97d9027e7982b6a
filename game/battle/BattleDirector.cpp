/*
 * Starts a level's fight on a timer and passes camera requests on. Begin puts the shared game
 * state on Ready; Tick adds up frame time until startDelay is reached, then sets Ingame and starts
 * the armies through the level, once. Camera transition events from the central bus go to the
 * camera system while the component is enabled.
 */
#include "game/battle/BattleDirector.h"

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "framework/core/CentralBus.h"
#include "game/battle/Level.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BattleDirector, "BattleDirector");

namespace {

engine::Delegate<void(Kelvo::Events::CameraTransitionEvent&)> Handler(BattleDirector* director) {
    return engine::Delegate<void(Kelvo::Events::CameraTransitionEvent&)>::Bind<
        &BattleDirector::CameraTransitionHandler>(director);
}

}  // namespace

void BattleDirector::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("level", level);
    v.Field("gameState", gameState);
    v.Field("cameraSystem", cameraSystem);
    v.Field("startDelay", startDelay);
}

// Subscribed from enabling, before the armies' first frame raises the start shot.
void BattleDirector::OnEnable() {
    Kelvo::Events::CentralBus::Subscribe<Kelvo::Events::CameraTransitionEvent>(Handler(this));
}

void BattleDirector::OnDisable() {
    // Handler builds the delegate again from the same method and object, so none has to be kept
    // for the removal.
    Kelvo::Events::CentralBus::Unsubscribe<Kelvo::Events::CameraTransitionEvent>(Handler(this));
}

void BattleDirector::Begin() {
    if (GameStateValue* phase = gameState.Get()) phase->SetValue(GameState::Ready);
}

void BattleDirector::Tick() {
    if (started_) return;
    waited_ += engine::Time::DeltaTime();
    // With a delay of 1 and frames of 0.4 s the sum runs 0.4, 0.8, 1.2, and the third frame starts
    // the fight.
    if (waited_ < startDelay) return;
    started_ = true;
    // Set before the armies start, so that whatever StartGame sets off already finds the state at
    // Ingame.
    if (GameStateValue* phase = gameState.Get()) phase->SetValue(GameState::Ingame);
    if (Level* fight = level.Get()) fight->StartGame();
}

void BattleDirector::CameraTransitionHandler(Kelvo::Events::CameraTransitionEvent& event) {
    if (Kelvo::Base::CameraSystem* cameras = cameraSystem.Get()) cameras->StartTransition(event);
}

}  // namespace Kelvo::Rankbrawl
