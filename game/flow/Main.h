#pragma once

#include "framework/core/GameModeController.h"
#include "framework/core/Singleton.h"
#include "game/flow/TestVariables.h"
#include "game/flow/Variables.h"

/// The start-up object of the game's scene: it asks for 60 frames a second and, once the scene
/// has started, enters the level mode on the mode controller beside it.
class Main : public Kelvo::Base::Singleton<Main> {
public:
    engine::Ref<Kelvo::Rankbrawl::Variables> variables;
    engine::Ref<::TestVariables> testVariables;
    engine::Ref<Kelvo::Base::GameModeController> gameController;

    void Fields(engine::FieldVisitor& v) override;
    void Begin() override;

    Kelvo::Rankbrawl::Variables* Variables() const { return variables.Get(); }
    ::TestVariables* TestVariables() const { return testVariables.Get(); }
    Kelvo::Base::GameModeController* GameController() const { return gameController.Get(); }

    /// Vibrates the device once; for controls bound in data.
    void NoFunction();

protected:
    void OnAwake() override;
};
