/*
 * Switches a mode's component and scene object on and off together, and ties UI callbacks to the
 * time the mode is entered. Each added callback is recorded with its event's lifetime token, and
 * OnExit walks those records to unsubscribe. Init supplies the controller and starts the mode with
 * no records.
 */
#include "framework/core/GameMode.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "framework/core/GameModeController.h"

namespace Kelvo::Base {

void GameMode::Init(GameModeController& owner) {
    controller = &owner;
    autoEventHandlers.clear();
}

void GameMode::OnEnter() {
    SetEnabled(true);
    Owner().SetActive(true);
}

void GameMode::OnExit() {
    RemoveAllAutoEventListeners();
    SetEnabled(false);
    Owner().SetActive(false);
}

void GameMode::AddAutoEventListener(engine::Event<>& uiEvent, engine::Delegate<void()> uiAction) {
    autoEventHandlers.push_back({&uiEvent, uiAction, uiEvent.Lifetime()});
    uiEvent.AddListener(uiAction);
}

void GameMode::AddUniqueAutoEventListener(engine::Event<>& uiEvent,
                                          engine::Delegate<void()> uiAction) {
    // A gone event's record could match a new event made at its address.
    std::erase_if(autoEventHandlers,
                  [](const AutoEventHandler& h) { return h.uiEventLifetime.expired(); });
    // The empty lifetime is enough for this search key, because equality compares only the event
    // address and the callback.
    const AutoEventHandler handler{&uiEvent, uiAction, {}};
    if (std::find(autoEventHandlers.begin(), autoEventHandlers.end(), handler) !=
        autoEventHandlers.end()) {
        return;
    }
    AddAutoEventListener(uiEvent, uiAction);
}

void GameMode::RemoveAllAutoEventListeners() {
    for (const AutoEventHandler& handler : autoEventHandlers) {
        // The token is tested before the pointer is used, since the event may have been destroyed
        // while the mode ran.
        if (handler.uiEvent && !handler.uiEventLifetime.expired()) {
            handler.uiEvent->RemoveListener(handler.uiAction);
        }
    }
    autoEventHandlers.clear();
}

RB_REGISTER_COMPONENT(Kelvo::Base::GameMode, "GameMode");

GameModeController* GameMode::Controller() const {
    return controller.Get();
}

}  // namespace Kelvo::Base
