/*
 * Runs the engine for a fixed number of frames and prints how far it got. The order of setup
 * matters: the engine exists before the asset database, and the database is made current before
 * the start scene loads from it.
 */
#include "app/HeadlessRun.h"

#include <cstdio>

#include "app/StartScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/RenderSystem.h"
#include "framework/core/CentralBus.h"

namespace rankbrawl {

int RunHeadless(long frames, const std::optional<std::string>& scene) {
    // The game's event bus exists before the first scene loads.
    Kelvo::Events::CentralBus::InitOnLoad();
    engine::Engine engine;
    engine.Service<engine::RenderSystem>();
    engine::AssetDatabase assets(engine::Application::DataPath());
    engine::AssetDatabase::SetCurrent(&assets);
    if (!LoadStartScene(assets, scene)) return 1;
    long stepped = 0;
    // A quit request ends the run early and still returns 0, so the printed count can be lower
    // than frames.
    while (stepped < frames && !engine::Application::QuitRequested()) {
        engine.Step();
        ++stepped;
    }
    engine::Application::Quit();
    std::printf("stepped %ld frames (%.2f s of game time)\n", stepped,
                engine::Time::TimeSinceStartAsDouble());
    return 0;
}

}  // namespace rankbrawl
