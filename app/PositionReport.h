#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace rankbrawl {

/// The window's size in screen units (what pointer events use) and in drawn pixels.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
};

/// The test mode `--report-positions FILE`: where things are on the window, for a program that
/// plays the game with real pointer events. Every `interval` of real time after a stepped
/// frame, after a frame that changed the active scene, and once when the game pauses, it
/// writes one JSON object to FILE (through a temporary file renamed over it, so a
/// reader never sees half a report):
///
///   frame, time, unscaledTime   frames stepped and game time in seconds
///   paused                      whether the game is paused (focus lost, minimised)
///   scene                       the active scene's name
///   scenes                      the names of the active scenes since the start, in order
///   window                      {width, height} in screen units
///   state, level, coins         the level's phase and the save's progress, once there are any
///   hand                        {x, y} of the hand pointer, once it is drawn
///   soldiers                    [{id, army, slot, feeding, onScreen, x, y}], the living
///                               soldiers; x, y is a point on the body, 1 unit above the feet
///   buttons                     [{name, interactable, x, y, width, height}], the buttons that
///                               are active; x, y is the middle
///   texts                       [{text, x, y, width, height}], the UI texts shown, the same way
///
/// Positions are in the window's coordinates: screen units from its top-left corner, y down,
/// the way pointer events give them. While the game is paused no frames step: the report
/// written as it pauses is the last until it goes on.
class PositionReport {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kDefaultInterval{100};

    explicit PositionReport(std::string file, Clock::duration interval = kDefaultInterval);

    /// Whether FILE can be written; when not, why, naming the file.
    static bool CanWrite(const std::string& file, std::string& error);

    /// After each turn of the window's loop, `stepped` when it stepped a frame: writes the
    /// report when the interval has passed since the last one, the active scene changed, or the
    /// game has just paused (the first frame always writes). A failed write is told once on
    /// stderr.
    void AfterTurn(engine::Engine& engine, const WindowGeometry& window, Clock::time_point now,
                   bool stepped);

    /// What the screen shows now.
    static nlohmann::json Describe(engine::Engine& engine, const WindowGeometry& window);

private:
    bool Write(const nlohmann::json& report);

    std::string file_;
    std::vector<std::string> scenes_;
    Clock::duration interval_;
    Clock::time_point lastWrite_{};
    bool written_ = false;
    bool pauseWritten_ = false;
    bool failureTold_ = false;
};

}  // namespace rankbrawl
