#include "app/HeadlessRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "framework/core/CentralBus.h"

namespace rankbrawl {

int RunHeadless(long frames) {
    // The game's event bus exists before the first scene loads.
    Kelvo::Events::CentralBus::InitOnLoad();
    engine::Engine engine;
    engine::AssetDatabase assets(engine::Application::DataPath());
    engine::AssetDatabase::SetCurrent(&assets);
    engine.Scenes().ReplaceActiveScene("Main");
    long stepped = 0;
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
