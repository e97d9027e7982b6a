#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include "engine/platform/SanitizerSupport.h"
#include "engine/render/Screen.h"

namespace engine {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    std::string reason;
    if (IsOpen()) Close();
    if (options.width < 1 || options.height < 1) {
        if (error) *error = "the window needs a positive size";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    ownsVideo_ = true;
    if (!TryContext(options, false, reason)) {
        std::string first = reason;
        if (!TryContext(options, true, reason)) {
            if (error)
                *error = "no GL 3.3 core context (" + first + ") nor GL ES 3.0 (" + reason + ")";
            Close();
            return false;
        }
    }
    KeepGlDriverLoaded();
    description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " / " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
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
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    es_ = es;
    return true;
}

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

}  // namespace engine
