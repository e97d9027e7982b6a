#include "app/WindowRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <SDL2/SDL.h>

#include "app/StartScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "framework/core/CentralBus.h"

namespace rankbrawl {
namespace {

constexpr int kFramesPerSecond = 60;

}  // namespace

int RunWindowed(const Options& options) {
    const bool screenshot = options.screenshot.has_value();
    // A screenshot needs no display: SDL's offscreen driver renders with EGL alone.
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    Kelvo::Events::CentralBus::InitOnLoad();
    engine::Application::SetTargetFrameRate(kFramesPerSecond);
    engine::EngineOptions engineOptions;
    engineOptions.realTimeClock = !screenshot;
    engine::Engine engine(engineOptions);

    engine::Window window;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen && !screenshot;
    windowOptions.hidden = screenshot;
    windowOptions.resizable = !screenshot;
    std::string error;
    if (!window.Open(windowOptions, &error)) {
        if (window.LastFailure() == engine::WindowFailure::NoDisplay) {
            std::fprintf(stderr,
                         "rankbrawl: %s; run with --headless, or render offscreen with "
                         "--screenshot FILE --frames N\n",
                         error.c_str());
        } else {
            std::fprintf(stderr, "rankbrawl: cannot open the window: %s\n", error.c_str());
        }
        return 1;
    }
    std::printf("rankbrawl: %s\n", window.GlDescription().c_str());
    engine::RenderSystem& renderer = engine.Service<engine::RenderSystem>();
    std::unique_ptr<engine::RenderTarget> target;
    try {
        renderer.SetBackend(std::make_unique<engine::GlBackend>(window.IsEs()));
        if (screenshot) {
            // The picture has exactly the requested pixels, whatever the display's scale.
            engine::Screen::SetSize(options.width, options.height);
            target = std::make_unique<engine::RenderTarget>(options.width, options.height);
            renderer.SetTarget(target.get());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rankbrawl: %s\n", e.what());
        return 1;
    }

    engine::AssetDatabase assets(engine::Application::DataPath());
    engine::AssetDatabase::SetCurrent(&assets);
    if (!LoadStartScene(assets, options.scene)) return 1;

    const long frames = options.frames.value_or(screenshot ? 1 : -1);
    long stepped = 0;
    while ((frames < 0 || stepped < frames) && !engine::Application::QuitRequested()) {
        const auto frameStart = engine::FramePacer::Clock::now();
        engine::Platform::PumpEvents(window);
        engine.Step();
        ++stepped;
        if (screenshot) continue;
        window.SwapBuffers();
        if (!window.VsyncOn()) {
            std::this_thread::sleep_for(engine::FramePacer::WaitBeforeNextFrame(
                engine::Application::TargetFrameRate(), frameStart,
                engine::FramePacer::Clock::now()));
        }
    }
    int code = 0;
    if (screenshot) {
        if (target->WritePng(*options.screenshot)) {
            std::printf("wrote %s (%dx%d) after %ld frames\n", options.screenshot->c_str(),
                        target->Width(), target->Height(), stepped);
        } else {
            code = 1;
        }
    }
    renderer.SetTarget(nullptr);
    target.reset();
    renderer.SetBackend(nullptr);
    engine::AssetDatabase::SetCurrent(nullptr);
    engine::Application::Quit();
    return code;
}

}  // namespace rankbrawl
