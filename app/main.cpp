/*
 * Turns the command line into one run of the program and its exit code. Help and version are
 * answered first, as they need no assets. Then the folders are settled, and control passes to
 * CheckAssets, RunWindowed or RunHeadless, whose result becomes the exit code.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/AssetCheck.h"
#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/WindowRun.h"
#include "engine/core/Application.h"
#include "engine/data/KeyValueStore.h"
#include "game/flow/GameInfo.h"

namespace {

// A headless run with no frame count steps ten seconds of game time.
constexpr long kDefaultHeadlessFrames = 600;

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rankbrawl::ParseResult parsed = rankbrawl::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "rankbrawl: %s\n\n%s", parsed.error.c_str(),
                     rankbrawl::UsageText().c_str());
        return 2;
    }
    const rankbrawl::Options& options = parsed.options;
    if (options.help) {
        std::printf("%s", rankbrawl::UsageText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", Kelvo::Rankbrawl::GameInfo::Name(),
                    Kelvo::Rankbrawl::GameInfo::Version());
        return 0;
    }
    if (options.dataDir) {
        // Both are pointed at the same folder before any run starts, so a run does not begin with
        // one of them still at its default.
        engine::KeyValueStore::SetDefaultFolder(*options.dataDir);
        engine::Application::SetPersistentDataPath(*options.dataDir);
    }
    // check-assets reports a folder it was given that is not there itself.
    if (options.command == rankbrawl::Command::CheckAssets && options.assetsDir) {
        return rankbrawl::CheckAssets(*options.assetsDir, std::cout, std::cerr);
    }
    const rankbrawl::AssetsLookup found = rankbrawl::FindAssetsFolder(
        options.assetsDir, rankbrawl::ExecutableFolder(), rankbrawl::BuiltFromAssetsFolder());
    if (found.outcome != rankbrawl::AssetsLookup::Outcome::Found) {
        std::fprintf(stderr, "rankbrawl: %s\n", found.error.c_str());
        // 2 means the folder given on the command line is at fault, as for other usage errors; 1
        // means the lookup failed in another way.
        return found.outcome == rankbrawl::AssetsLookup::Outcome::GivenIsNoFolder ? 2 : 1;
    }
    if (options.command == rankbrawl::Command::CheckAssets) {
        return rankbrawl::CheckAssets(found.folder, std::cout, std::cerr);
    }
    // RunWindowed builds its AssetDatabase from Application::DataPath, so the path must be set
    // first.
    engine::Application::SetDataPath(found.folder);
    if (!options.headless) return rankbrawl::RunWindowed(options);
    // The default is applied here because RunWindowed picks its own: one frame for a screenshot,
    // no limit for a live window.
    return rankbrawl::RunHeadless(options.frames.value_or(kDefaultHeadlessFrames), options.scene);
}
