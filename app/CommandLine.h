#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rankbrawl {

enum class Command {
    Run,
    /// `check-assets [DIR]`: load every data file, report the problems.
    CheckAssets,
};

struct Options {
    Command command = Command::Run;
    /// The game's data folder (`--assets DIR`, or check-assets' DIR); absent: it is looked for
    /// (FindAssetsFolder).
    std::optional<std::string> assetsDir;
    bool help = false;
    bool version = false;
    bool headless = false;
    /// Frames to step before exiting; absent: the app decides.
    std::optional<long> frames;
    /// Where save files go; absent: the platform's folder for the game's own data.
    std::optional<std::string> dataDir;
    /// Render offscreen and write the last frame here as a PNG.
    std::optional<std::string> screenshot;
    /// The scene opened first: scenes/NAME.json in the data folder; absent: Main, or an empty
    /// scene when there is no Main.
    std::optional<std::string> scene;
    /// The window's size, in screen units (the screenshot's, in pixels).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Test mode: write where things are on the window to this file (PositionReport).
    std::optional<std::string> reportPositions;
};

struct ParseResult {
    Options options;
    /// Empty when the command line is valid, else what is wrong with it.
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace rankbrawl
