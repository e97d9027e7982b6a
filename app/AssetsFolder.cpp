/*
 * Settles on one data folder by trying candidates in a fixed order, and the first that is a folder
 * wins. The caller passes in both fallback places, so the search itself asks nothing of the system
 * beyond whether a path is a folder.
 */
#include "app/AssetsFolder.h"

#include <filesystem>
#include <system_error>

#include <SDL2/SDL.h>

namespace rankbrawl {
namespace {

bool IsFolder(const std::filesystem::path& path) {
    // The error code overload turns a path that cannot be examined into "no folder" instead of an
    // exception.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

}  // namespace

AssetsLookup FindAssetsFolder(const std::optional<std::string>& given,
                              const std::string& executableFolder, const std::string& builtFrom) {
    AssetsLookup lookup;
    if (given) {
        if (IsFolder(*given)) {
            lookup.folder = *given;
        } else {
            lookup.error = "--assets " + *given + ": there is no such folder";
            lookup.outcome = AssetsLookup::Outcome::GivenIsNoFolder;
        }
        // A named folder ends the search either way: falling back would run on other data than was
        // asked for.
        return lookup;
    }
    std::string looked;
    if (!executableFolder.empty()) {
        const std::filesystem::path beside = std::filesystem::path(executableFolder) / "assets";
        if (IsFolder(beside)) {
            lookup.folder = beside.string();
            return lookup;
        }
        looked = beside.string() + " (beside the executable)";
    }
    if (!builtFrom.empty()) {
        if (IsFolder(builtFrom)) {
            lookup.folder = builtFrom;
            return lookup;
        }
        // With both places tried, the text reads "A (beside the executable) and B (where it was
        // built)".
        looked += (looked.empty() ? "" : " and ") + builtFrom + " (where it was built)";
    }
    lookup.outcome = AssetsLookup::Outcome::NoneFound;
    lookup.error = "no assets folder: looked in " + (looked.empty() ? "no place" : looked) +
                   "; name one with --assets DIR";
    return lookup;
}

std::string ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    // SDL allocated the path, so it is copied first and then given back to SDL.
    SDL_free(base);
    return folder;
}

std::string BuiltFromAssetsFolder() {
    return RB_BUILT_FROM_ASSETS;
}

}  // namespace rankbrawl
