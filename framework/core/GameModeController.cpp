/*
 * Builds a table of modes keyed by class from the serialized list, then moves between them on
 * request. OnCreate initialises each accepted mode and leaves it, so GoTo starts with no current
 * mode and has nothing to exit the first time. Asking for the mode that is already current resets
 * it instead of entering it again.
 */
#include "framework/core/GameModeController.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/RefCodecs.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Base {

void GameModeController::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("gameModeList", gameModeList);
}

void GameModeController::OnCreate() {
    gameModes.clear();
    currentGameMode = nullptr;
    for (std::size_t i = 0; i < gameModeList.size(); ++i) {
        GameMode* mode = gameModeList[i].Get();
        if (!mode) {
            engine::Log::Error("gameModeList of '" + Owner().Name() + "' has no mode at index " +
                               std::to_string(i) + "; skipped");
            continue;
        }
        // Dereferencing makes typeid give the concrete class, so a mode is found by its own class
        // and not by a base of it.
        const std::type_index modeClass(typeid(*mode));
        if (!gameModes.emplace(modeClass, mode).second) {
            // The first of a class keeps its place; a second one is a data fault, and nothing
            // after it can be trusted to be what the designer meant.
            engine::Log::Error("gameModeList of '" + Owner().Name() + "' lists the mode class " +
                               engine::detail::ClassName(typeid(*mode)) + " twice (index " +
                               std::to_string(i) +
                               "); it and the modes after it are not registered");
            return;
        }
        mode->Init(*this);
        mode->OnExit();
    }
}

GameMode* GameModeController::Find(std::type_index modeClass) const {
    auto it = gameModes.find(modeClass);
    return it == gameModes.end() ? nullptr : it->second.Get();
}

void GameModeController::GoTo(std::type_index modeClass) {
    GameMode* mode = Find(modeClass);
    // An unregistered class leaves the current mode running.
    if (!mode) return;
    GameMode* current = currentGameMode.Get();
    if (mode == current) {
        mode->OnReset();
        return;
    }
    // While OnEnter and OnExit run, CurrentGameMode() still returns the old mode, because the
    // reference changes only after both.
    mode->OnEnter();
    if (current) current->OnExit();
    currentGameMode = mode;
}

RB_REGISTER_COMPONENT(Kelvo::Base::GameModeController, "GameModeController");

}  // namespace Kelvo::Base
