/*
 * Runs the game with a window, either live until it closes or as a hidden offscreen render that
 * ends in one PNG. RunWindowed checks the report path, opens the window, gives the renderer a GL
 * backend and, for a screenshot, a render target, then loads the scene and hands over to
 * RunInWindow or RunScreenshot. Both loops also end on Application::QuitRequested. The renderer
 * and the current-database pointer refer to locals of RunWindowed, so the normal way out detaches
 * them before those locals go.
 */
#include "app/WindowRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include <SDL2/SDL.h>

#include "app/PositionReport.h"
#include "app/StartScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "framework/core/CentralBus.h"

namespace rankbrawl {
namespace {

constexpr int kFramesPerSecond = 60;

WindowGeometry GeometryOf(const engine::Window& window) {
    return {window.Width(), window.Height(), window.DrawableWidth(), window.DrawableHeight()};
}

// Until the window closes or quit is asked for, or `frames` frames when that is not negative.
void RunInWindow(engine::Engine& engine, engine::Window& window, long frames,
                 PositionReport* report) {
    engine::WindowHost host(window);
    engine::FrameLoop loop(engine, host);
    long stepped = 0;
    // A negative count sets no limit: -1 runs until quit, 0 takes no turn at all, and 60 ends
    // after 60 completed steps.
    while ((frames < 0 || stepped < frames) && !engine::Application::QuitRequested()) {
        const bool steppedOne = loop.RunOnce();
        // A turn can pass without a step and then does not use up the frame count; the report is
        // still told of it, with steppedOne false.
        if (steppedOne) ++stepped;
        if (report) {
            report->AfterTurn(engine, GeometryOf(window), PositionReport::Clock::now(), steppedOne);
        }
    }
}

// Fixed-delta frames into the render target, none shown; false when the file is not written.
bool RunScreenshot(engine::Engine& engine, engine::Window& window, engine::RenderTarget& target,
                   long frames, const std::string& file) {
    long stepped = 0;
    while (stepped < frames && !engine::Application::QuitRequested()) {
        // No FrameLoop runs here, so the window's events have to be pumped by hand before each
        // step.
        engine::Platform::PumpEvents(window);
        engine.Step();
        ++stepped;
    }
    // A quit request only shortens the loop: the picture is still written, and the line printed
    // gives the frames really stepped.
    if (!target.WritePng(file)) return false;
    std::printf("wrote %s (%dx%d) after %ld frames\n", file.c_str(), target.Width(),
                target.Height(), stepped);
    return true;
}

}  // namespace

int RunWindowed(const Options& options) {
    const bool screenshot = options.screenshot.has_value();
    std::optional<PositionReport> report;
    if (options.reportPositions) {
        std::string problem;
        // Checked before any window opens, so that a path that cannot be written ends the run at
        // once, with the code main uses for a bad command line.
        if (!PositionReport::CanWrite(*options.reportPositions, problem)) {
            std::fprintf(stderr, "rankbrawl: %s\n", problem.c_str());
            return 2;
        }
        report.emplace(*options.reportPositions);
    }
    // A screenshot needs no display: SDL's offscreen driver renders with EGL alone.
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) {
        // This must come before window.Open, because SDL reads the driver hint when its video
        // subsystem starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    Kelvo::Events::CentralBus::InitOnLoad();
    engine::Application::SetTargetFrameRate(kFramesPerSecond);
    // The window's frame loop measures each frame's time itself; a screenshot's frames are
    // the engine's fixed ones.
    engine::Engine engine;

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
        // The backend waits until Open has succeeded, since GL calls need a context; IsEs tells it
        // whether that context is GL ES.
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
    int code = 0;
    // A failure from here on sets the code instead of returning, so that the teardown below still
    // runs.
    if (!LoadStartScene(assets, options.scene)) {
        code = 1;
    } else if (screenshot) {
        if (!RunScreenshot(engine, window, *target, options.frames.value_or(1),
                           *options.screenshot)) {
            code = 1;
        }
    } else {
        RunInWindow(engine, window, options.frames.value_or(-1), report ? &*report : nullptr);
    }
    // The order matters: the renderer holds only a raw pointer to the target, so it lets go before
    // the target is freed. The engine is declared before the window and so is destroyed after it;
    // dropping the backend here releases it while the window's context still exists.
    renderer.SetTarget(nullptr);
    target.reset();
    renderer.SetBackend(nullptr);
    engine::AssetDatabase::SetCurrent(nullptr);
    engine::Application::Quit();
    return code;
}

}  // namespace rankbrawl
