#pragma once

#include "engine/data/EnumNames.h"
#include "framework/core/BaseValue.h"

namespace Kelvo::Rankbrawl {

/// The phase of a level.
enum class GameState { Start = 0, Feed = 1, Ready = 2, Ingame = 3, GameDone = 10, GameOver = 20 };

/// The shared level phase: the level mode writes it, the rest of the level acts on it.
class GameStateValue : public Kelvo::Base::BaseValue<GameState> {};

}  // namespace Kelvo::Rankbrawl

template <>
struct engine::EnumNames<Kelvo::Rankbrawl::GameState> {
    using GameState = Kelvo::Rankbrawl::GameState;
    static constexpr engine::EnumName<GameState> values[] = {
        {"Start", GameState::Start},       {"Feed", GameState::Feed},
        {"Ready", GameState::Ready},       {"Ingame", GameState::Ingame},
        {"GameDone", GameState::GameDone}, {"GameOver", GameState::GameOver}};
};
