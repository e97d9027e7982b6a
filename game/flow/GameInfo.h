#pragma once

namespace Kelvo::Rankbrawl {

/// The game's name and version, as `--version` prints them.
struct GameInfo {
    static const char* Name() { return "rankbrawl"; }
    static const char* Version();
};

}  // namespace Kelvo::Rankbrawl
