#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rankbrawl {

/// The folder `check-assets` reads when given none.
inline constexpr const char* kDefaultAssetsDir = "assets";

enum class Command {
    Run,
    /// `check-assets [DIR]`: load every data file, report the problems.
    CheckAssets,
};

struct Options {
    Command command = Command::Run;
    std::string assetsDir = kDefaultAssetsDir;
    bool help = false;
    bool version = false;
    bool headless = false;
    /// Frames to step before exiting; absent: the app decides.
    std::optional<long> frames;
    /// Where save files go; absent: the platform's folder for the game's own data.
    std::optional<std::string> dataDir;
    /// Render offscreen and write the last frame here as a PNG.
    std::optional<std::string> screenshot;
    /// The scene opened first: assets/scenes/NAME.json.
    std::string scene = "Main";
    /// The window's size, in screen units (the screenshot's, in pixels).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

struct ParseResult {
    Options options;
    /// Empty when the command line is valid, else what is wrong with it.
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace rankbrawl
