#pragma once

namespace Kelvo::Base {

class GameModeController;

/// What the mode controller drives: set up once, then entered, left and reset.
class IGameMode {
public:
    virtual ~IGameMode() = default;
    virtual void Init(GameModeController& controller) = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnReset() = 0;
};

}  // namespace Kelvo::Base
