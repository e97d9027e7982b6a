#pragma once

#include <cstdint>

#include "engine/data/EnumNames.h"
#include "framework/core/BaseValue.h"

/// The phase of a level. The numbers are what data stores; they are not consecutive.
enum class GameState : std::int32_t {
    Start = 0,
    Feed = 1,
    Ready = 2,
    Ingame = 3,
    GameDone = 10,
    GameOver = 20
};

/// The shared level phase: the level mode writes it, the rest of the level acts on it.
class GameStateValue : public Kelvo::Base::BaseValue<GameState> {};

template <>
struct engine::EnumNames<GameState> {
    static constexpr engine::EnumName<GameState> values[] = {
        {"Start", GameState::Start},       {"Feed", GameState::Feed},
        {"Ready", GameState::Ready},       {"Ingame", GameState::Ingame},
        {"GameDone", GameState::GameDone}, {"GameOver", GameState::GameOver}};
};
