/*
 * Opens and closes an SDL window with its GL context and answers questions about its size and
 * display. Open starts SDL's video, refuses a driver that shows nothing, tries desktop GL and then
 * GL ES through TryContext, and last reads what needs a current context. Failures go through Fail,
 * and Close undoes whatever part of Open was done. The size and refresh queries give 0 while no
 * window is open.
 */
#include "engine/platform/Window.h"

#include <string_view>

#include <SDL2/SDL.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include "engine/platform/SanitizerSupport.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// SDL_VIDEODRIVER (or its hint) may list several drivers, comma-separated.
bool AskedFor(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    std::string_view list(asked);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, substr takes the whole rest. "x11,offscreen" is compared as "x11", then
        // as "offscreen"; names must match exactly, spaces included.
        if (list.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    std::string reason;
    if (IsOpen()) Close();
    failure_ = WindowFailure::None;
    if (options.width < 1 || options.height < 1) {
        return Fail(WindowFailure::BadSize, "the window needs a positive size", error);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Fail(WindowFailure::NoVideo, std::string("no video: ") + SDL_GetError(), error);
    }
    // SDL counts the starts of a subsystem, so Close must give back exactly the one taken here.
    ownsVideo_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A hidden window skips this test, as it needs no display.
    if (!options.hidden && driver && ShowsNothing(driver) && !AskedFor(driver)) {
        const std::string text =
            std::string("no display to show a window on (SDL fell back to its '") + driver +
            "' video driver)";
        Close();
        return Fail(WindowFailure::NoDisplay, text, error);
    }
    if (!TryContext(options, false, reason)) {
        // The second attempt overwrites reason, and the message reports both.
        std::string first = reason;
        if (!TryContext(options, true, reason)) {
            Close();
            return Fail(WindowFailure::NoContext,
                        "no GL 3.3 core context (" + first + ") nor GL ES 3.0 (" + reason + ")",
                        error);
        }
    }
    // Comes after the context is made, since only then are the driver's modules loaded and there
    // to be found.
    KeepGlDriverLoaded();
    description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " / " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The swap interval belongs to the current context, which SDL_GL_CreateContext has just set.
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    Screen::SetSize(DrawableWidth(), DrawableHeight());
    int displayIndex = SDL_GetWindowDisplayIndex(window_);
    float dpi = 0;
    if (displayIndex >= 0 && SDL_GetDisplayDPI(displayIndex, &dpi, nullptr, nullptr) == 0 &&
        dpi > 0) {
        Screen::SetDpi(dpi);
    }
    return true;
}

bool Window::TryContext(const WindowOptions& options, bool es, std::string& error) {
    // SDL keeps attributes between calls and reads them when the window is made, so the ES attempt
    // must not inherit the core profile's.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = SDL_GetError();
        // The window goes too: the next attempt needs a new one made with its own attributes.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    es_ = es;
    return true;
}

bool Window::Fail(WindowFailure failure, std::string text, std::string* error) {
    failure_ = failure;
    if (error) *error = std::move(text);
    return false;
}

// Takes things down in the reverse order of their making: context, window, video. Clearing the
// members makes a second call do nothing, so Open's failure paths and the destructor can both call
// it.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

int Window::Width() const {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int Window::DrawableHeight() const {
    int h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace engine
