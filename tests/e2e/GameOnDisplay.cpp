/*
 * Runs the game as a child process on a virtual display and steers it from outside with xdotool,
 * xwd and an X connection. Input goes one way, through those tools; what the game made of it comes
 * back through the report file, which WaitFor polls until a condition holds, the game exits or
 * time runs out. Pointer moves, presses and frame waits are all built on that one loop.
 * WaitForWindow has to succeed first, because it stores the window id that the moving, focusing,
 * closing and grabbing calls use.
 */
#include "tests/e2e/GameOnDisplay.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef RB_E2E_GAME
#error "RB_E2E_GAME names the rankbrawl executable under test"
#endif

namespace rankbrawl::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = std::chrono::milliseconds(10);
// The hand pointer has caught up with the pointer when it is this close, in window units.
constexpr double kHandReach = 1.5;

// A file that does not exist reads as an empty string, which callers take as "nothing yet".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Trim(std::string text) {
    // The cast matters: isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Rounds to the nearest whole number, halves away from zero: 140.5 becomes "141".
std::string Number(double value) {
    return std::to_string(static_cast<long>(std::lround(value)));
}

}  // namespace

// Returns as soon as the game has been started; it does not wait for a window or a report.
GameOnDisplay::GameOnDisplay(VirtualDisplay& display, const std::string& folder,
                             const std::string& dataDir)
    : display_(display),
      folder_(folder),
      logFile_(folder + "/game.log"),
      reportFile_(folder + "/report.json") {
    Environment environment;
    environment.set["DISPLAY"] = display.Name();
    // A real window: not the offscreen driver that the other tests use.
    environment.unset = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    game_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{RB_E2E_GAME, "--data-dir", dataDir,
                                                                "--report-positions", reportFile_},
                                       environment, logFile_);
    x_ = std::make_unique<XConnection>(display.Name());
}

std::string GameOnDisplay::Log() const {
    return ReadFile(logFile_);
}

// Returns the exception instead of throwing it, so that each caller's throw is visible at its own
// place. A long report is cut to 4000 characters to keep the message readable.
std::runtime_error GameOnDisplay::Failure(const std::string& what) const {
    std::string last = ReadFile(reportFile_);
    if (last.size() > 4000) last = last.substr(0, 4000) + "...";
    return std::runtime_error(what + "\nlast report: " + (last.empty() ? "(none)" : last) +
                              "\ngame log: " + logFile_);
}

std::optional<Report> GameOnDisplay::LastReport() const {
    const std::string text = ReadFile(reportFile_);
    if (text.empty()) return std::nullopt;
    // A report that does not parse counts as none, so a polling caller simply tries again.
    Report report = Report::parse(text, nullptr, false);
    if (report.is_discarded()) return std::nullopt;
    return report;
}

Report GameOnDisplay::WaitFor(const std::function<bool(const Report&)>& holds,
                              const std::string& what, Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        // The report is checked before the process, so a condition met by the game's last report
        // still counts when the game has already exited.
        if (std::optional<Report> report = LastReport(); report && holds(*report)) return *report;
        if (!game_->Running()) {
            // Running has just reaped the game, so Stop sends no signal here and only hands back
            // the recorded code.
            throw Failure("the game exited (code " + std::to_string(game_->Stop()) +
                          ") while waiting for " + what);
        }
        if (Clock::now() >= end) {
            throw Failure("no report shows " + what + " within " +
                          std::to_string(static_cast<int>(timeout.count())) + " s");
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

Report GameOnDisplay::WaitForFrames(const Report& after, int frames, Seconds timeout) {
    // From a report of frame 120, two frames more means 122. Later frames are accepted too,
    // because not every frame need have a report.
    const long long wanted = after.at("frame").get<long long>() + frames;
    return WaitFor(
        [wanted](const Report& report) { return report.at("frame").get<long long>() >= wanted; },
        "frame " + std::to_string(wanted), timeout);
}

Environment GameOnDisplay::ToolEnvironment() const {
    Environment environment;
    environment.set["DISPLAY"] = display_.Name();
    return environment;
}

std::string GameOnDisplay::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ToolResult result = RunTool(argv, ToolEnvironment());
    // A tool that ran past its time has the code -1 and so fails here as well.
    if (result.exitCode != 0) {
        std::string command;
        for (const std::string& arg : argv)
            command += arg + " ";
        throw Failure("'" + command + "' failed (code " + std::to_string(result.exitCode) + ")");
    }
    return result.output;
}

std::uint64_t GameOnDisplay::WaitForWindow(Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        // xdotool search exits 1 while no window matches.
        const ToolResult found = RunTool(
            {"xdotool", "search", "--onlyvisible", "--name", "^Rankbrawl$"}, ToolEnvironment());
        std::istringstream ids(found.output);
        // Should several windows match, the first id listed is taken. It is kept in window_ for
        // the later calls.
        if (found.exitCode == 0 && ids >> window_) return window_;
        if (!game_->Running()) {
            throw Failure("the game exited (code " + std::to_string(game_->Stop()) +
                          ") before its window was shown");
        }
        if (Clock::now() >= end) throw Failure("no window named Rankbrawl was shown");
        // Waits 50 ms rather than 10, as each try starts a process of its own.
        std::this_thread::sleep_for(kPollStep * 5);
    }
}

Report GameOnDisplay::MovePointer(double x, double y) {
    Xdotool({"mousemove", "--window", std::to_string(window_), Number(x), Number(y)});
    // xdotool is given whole coordinates, so the hand is compared with the rounded point and not
    // with the one asked for.
    const double wantedX = std::lround(x), wantedY = std::lround(y);
    return WaitFor(
        [&](const Report& report) {
            // A report without a hand pointer is not an error; the wait goes on until one has it.
            if (!report.contains("hand")) return false;
            const double dx = report["hand"]["x"].get<double>() - wantedX;
            const double dy = report["hand"]["y"].get<double>() - wantedY;
            return std::hypot(dx, dy) <= kHandReach;
        },
        "the hand pointer at (" + Number(x) + ", " + Number(y) + ")");
}

Report GameOnDisplay::FrameAfterNow() {
    // Any report will do as the starting point. If it shows frame 10, the next wait ends at 11 or
    // later, and that frame may have begun before the call; the one after it, 12 or later, began
    // after a report that was itself newer than the call.
    const Report latest = WaitFor([](const Report&) { return true; }, "a report");
    // Written after `latest` was read, but its frame may have begun before.
    const Report next = WaitForFrames(latest, 1);
    return WaitForFrames(next, 1);
}

Report GameOnDisplay::Press() {
    // Waiting for a frame after the button goes down lets the game see the press before a release
    // can follow it.
    Xdotool({"mousedown", "1"});
    return FrameAfterNow();
}

Report GameOnDisplay::Release() {
    Xdotool({"mouseup", "1"});
    return FrameAfterNow();
}

Report GameOnDisplay::Click(double x, double y) {
    // The hand must have arrived before the press, or the press could land where the hand still
    // was.
    MovePointer(x, y);
    Press();
    return Release();
}

void GameOnDisplay::Focus() {
    Xdotool({"windowfocus", std::to_string(window_)});
}

void GameOnDisplay::Unfocus() {
    // The root window belongs to no program, so focusing it takes the keyboard away from the game.
    Xdotool({"windowfocus", std::to_string(x_->Root())});
}

void GameOnDisplay::RequestClose() {
    if (!x_->RequestClose(window_)) {
        throw Failure("the window does not take the window manager's close request");
    }
}

XwdImage GameOnDisplay::Grab() {
    // Each grab uses the same file name, so the file is removed once the image has been loaded.
    const std::string file = folder_ + "/grab.xwd";
    const ToolResult result = RunTool(
        {"xwd", "-silent", "-id", std::to_string(window_), "-out", file}, ToolEnvironment());
    if (result.exitCode != 0) {
        throw Failure("xwd could not grab the window (code " + std::to_string(result.exitCode) +
                      ")");
    }
    XwdImage image = XwdImage::Load(file);
    std::filesystem::remove(file);
    return image;
}

std::string GameOnDisplay::Title() {
    // xdotool ends its output with a newline, which is not part of the title.
    return Trim(Xdotool({"getwindowname", std::to_string(window_)}));
}

std::pair<int, int> GameOnDisplay::Size() {
    // "Geometry: 540x960" is the third line of what it tells.
    const std::string told = Xdotool({"getwindowgeometry", std::to_string(window_)});
    const std::size_t at = told.find("Geometry: ");
    int width = 0, height = 0;
    // Stays 0 when the label or the width is missing, which makes the check below throw instead of
    // returning a size of zero.
    char by = 0;
    if (at != std::string::npos) {
        // The label "Geometry: " is 10 characters long. What follows, such as 540x960, is read as
        // a number, one character and a number.
        std::istringstream size(told.substr(at + 10));
        size >> width >> by >> height;
    }
    if (by != 'x') throw Failure("xdotool getwindowgeometry told no size: " + told);
    return {width, height};
}

}  // namespace rankbrawl::e2e
