#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rankbrawl {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    /// Frames to step before exiting; absent: the app decides.
    std::optional<long> frames;
};

struct ParseResult {
    Options options;
    /// Empty when the command line is valid, else what is wrong with it.
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace rankbrawl
