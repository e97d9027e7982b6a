#pragma once

#include <memory>
#include <vector>

#include "engine/events/Delegate.h"
#include "engine/events/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/IGameMode.h"

namespace Kelvo::Base {

/// A UI event (a button's click, say) and the callback a mode added to it while it runs.
struct AutoEventHandler {
    engine::Event<>* uiEvent = nullptr;
    engine::Delegate<void()> uiAction;
    /// Expires with the event: a button destroyed before the mode is left is skipped then.
    std::weak_ptr<const void> uiEventLifetime;

    /// Same event object, and callbacks binding the same target and method.
    bool operator==(const AutoEventHandler& other) const {
        return uiEvent == other.uiEvent && uiAction == other.uiAction;
    }
};

/// Base of a game mode: a component on a scene object of its own, active only while it is the
/// controller's current mode. Listeners it adds through AddAutoEventListener go when it is left.
class GameMode : public engine::Component, public IGameMode {
public:
    void Init(GameModeController& controller) override;
    /// Enables the component and activates its object.
    void OnEnter() override;
    /// Removes the auto event listeners, then disables the component and deactivates its object.
    void OnExit() override;
    void OnReset() override {}

    GameModeController* Controller() const;
    const std::vector<AutoEventHandler>& AutoEventHandlers() const { return autoEventHandlers; }

protected:
    /// Adds the callback to the event and remembers it, duplicates included; leaving the mode
    /// removes it from the event, unless the event is gone by then.
    void AddAutoEventListener(engine::Event<>& uiEvent, engine::Delegate<void()> uiAction);
    /// The same, unless an equal pair is already remembered.
    void AddUniqueAutoEventListener(engine::Event<>& uiEvent, engine::Delegate<void()> uiAction);
    void RemoveAllAutoEventListeners();

private:
    engine::Ref<GameModeController> controller;
    std::vector<AutoEventHandler> autoEventHandlers;
};

}  // namespace Kelvo::Base
