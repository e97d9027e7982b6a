#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/e2e/XConnection.h"
#include "tests/e2e/XwdImage.h"

namespace rankbrawl::e2e {

using Report = nlohmann::json;

/// How long a condition is waited for: long, for a loaded machine; a run that works meets
/// each in a fraction of it.
inline constexpr Seconds kPatience{30};

/// `rankbrawl` in a real window on a virtual display, played through the display's own tools
/// as a person would: the pointer moved and pressed with `xdotool`, the window grabbed with
/// `xwd`. Where things are on the window comes from the game's `--report-positions` file.
/// Waits poll for a condition and throw std::runtime_error, with the last report, when it does
/// not come in time. The game is ended with the object.
class GameOnDisplay {
public:
    /// Starts the game with its save files in `dataDir`; its output goes to `folder`/game.log
    /// and its report to `folder`/report.json.
    GameOnDisplay(VirtualDisplay& display, const std::string& folder, const std::string& dataDir);

    ChildProcess& Process() { return *game_; }
    const std::string& LogFile() const { return logFile_; }
    /// The game's output so far.
    std::string Log() const;

    /// The last report written, if any.
    std::optional<Report> LastReport() const;
    /// The first report for which `holds` is true.
    Report WaitFor(const std::function<bool(const Report&)>& holds, const std::string& what,
                   Seconds timeout = kPatience);
    /// The first report of `frames` or more frames after `after`.
    Report WaitForFrames(const Report& after, int frames, Seconds timeout = kPatience);
    /// Waits until the game's window is shown; its id.
    std::uint64_t WaitForWindow(Seconds timeout = kPatience);
    std::uint64_t Window() const { return window_; }

    /// The first report of a frame that began after this call: what was sent to the window
    /// before it has been seen by the game.
    Report FrameAfterNow();

    /// Moves the pointer to a point of the window and waits until the hand pointer is there.
    Report MovePointer(double x, double y);
    /// A press or a release of the left button where the pointer is, once a frame has seen it.
    Report Press();
    Report Release();
    Report Click(double x, double y);

    /// Gives the window the keyboard focus, or takes it away (to the root window).
    void Focus();
    void Unfocus();
    /// What the window manager sends when the window's close button is pressed.
    void RequestClose();

    /// Grabs the window as the display shows it.
    XwdImage Grab();
    /// The window's title and size, as the display's tools tell them.
    std::string Title();
    std::pair<int, int> Size();

    /// Runs xdotool with these arguments on this display; its output. Throws when it fails.
    std::string Xdotool(const std::vector<std::string>& args);

private:
    Environment ToolEnvironment() const;
    std::runtime_error Failure(const std::string& what) const;

    VirtualDisplay& display_;
    std::string folder_;
    std::string logFile_;
    std::string reportFile_;
    std::unique_ptr<ChildProcess> game_;
    std::unique_ptr<XConnection> x_;
    std::uint64_t window_ = 0;
};

}  // namespace rankbrawl::e2e
