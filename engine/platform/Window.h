#pragma once

#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Rankbrawl";
    /// In screen units; the drawable may have more pixels on a high-DPI display.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    /// Never shown: for offscreen rendering (tests, screenshots).
    bool hidden = false;
};

/// Why the last Window::Open failed.
enum class WindowFailure {
    None,
    BadSize,
    /// SDL's video could not start at all.
    NoVideo,
    /// The only video driver to be had shows nothing (SDL falls back to its offscreen or dummy
    /// driver when there is no display), and the window was to be seen.
    NoDisplay,
    /// Neither GL context could be made.
    NoContext,
};

/// The game's window with its GL context: OpenGL 3.3 core when the system gives it, else
/// OpenGL ES 3.0. Opening it sets Screen's size from the drawable.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// False, with the reason in `error` and LastFailure(), when no window or context can be
    /// made. A window to be seen (not `hidden`) needs a display: a driver that shows nothing is
    /// refused unless SDL_VIDEODRIVER names it.
    bool Open(const WindowOptions& options, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    WindowFailure LastFailure() const { return failure_; }

    void SwapBuffers();
    /// Whether the driver granted waiting for the display at each swap. Some grant it and do
    /// not wait: the frame loop measures (SwapProbe).
    bool VsyncOn() const { return vsync_; }
    bool IsEs() const { return es_; }
    /// The GL version and renderer strings, e.g. "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe".
    const std::string& GlDescription() const { return description_; }

    int Width() const;
    int Height() const;
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// The display's refresh rate in hertz; 0 when it does not say.
    int RefreshRate() const;
    SDL_Window* Native() const { return window_; }

private:
    bool TryContext(const WindowOptions& options, bool es, std::string& error);
    bool Fail(WindowFailure failure, std::string text, std::string* error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool es_ = false;
    bool ownsVideo_ = false;
    WindowFailure failure_ = WindowFailure::None;
    std::string description_;
};

}  // namespace engine
