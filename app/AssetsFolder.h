#pragma once

#include <optional>
#include <string>

namespace rankbrawl {

struct AssetsLookup {
    enum class Outcome {
        Found,
        /// --assets names no folder: the command line is wrong.
        GivenIsNoFolder,
        /// None was named and none is where one is looked for: the install is.
        NoneFound,
    };
    Outcome outcome = Outcome::Found;
    /// The data folder; empty unless found.
    std::string folder;
    /// Unless found: what is wrong, naming the places looked in.
    std::string error;
};

/// Where the game's data is: `given` (--assets) when named, which must then be a folder; else
/// `assets` beside the executable (an installed game), else `builtFrom`, the source tree's
/// folder the executable was built from. The working folder plays no part.
AssetsLookup FindAssetsFolder(const std::optional<std::string>& given,
                              const std::string& executableFolder, const std::string& builtFrom);

/// The folder holding the running executable; empty when the system does not say.
std::string ExecutableFolder();
/// The assets folder of the source tree this executable was built from.
std::string BuiltFromAssetsFolder();

}  // namespace rankbrawl
