/*
 * Brings the scene up in two steps. Waking sets the frame rate and looks up the mode controller on
 * the same object; beginning then hands control to the level mode through that controller.
 */
#include "game/flow/Main.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/flow/LevelMode.h"

RB_REGISTER_COMPONENT(Main, "Main");
RB_REGISTER_METHOD(&Main::NoFunction, "Main.NoFunction");

void Main::Fields(engine::FieldVisitor& v) {
    Singleton::Fields(v);
    v.Field("variables", variables);
    v.Field("testVariables", testVariables);
}

void Main::OnAwake() {
    Singleton::OnAwake();
    engine::Application::SetTargetFrameRate(60);
    gameController = Get<Kelvo::Base::GameModeController>();
    if (!gameController)
        engine::Log::Error("Main on '" + Owner().Name() + "' has no GameModeController beside it");
}

void Main::Begin() {
    // Without a controller no mode is entered; OnAwake has already logged the error.
    if (Kelvo::Base::GameModeController* controller = gameController.Get()) {
        controller->GoTo<Kelvo::Rankbrawl::LevelMode>();
    }
}

void Main::NoFunction() {
    engine::Application::Vibrate();
}
