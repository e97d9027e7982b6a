/*
 * Gives each test an empty folder and a display of its own, starts the game on request and takes
 * everything down again. The order matters: the display must exist before a game is started, and
 * the game goes before the display it draws on.
 */
#include "tests/e2e/WindowScenario.h"

#include <cstdio>
#include <exception>

#ifndef RB_E2E_OUTPUT
#error "RB_E2E_OUTPUT names the folder under the build folder for the scenarios' files"
#endif

namespace rankbrawl::e2e {

void WindowScenario::SetUp() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(RB_E2E_OUTPUT) / test->name();
    // A failed run leaves its folder behind, and its old save files would change how the game
    // starts.
    std::filesystem::remove_all(folder_);
    dataDir_ = folder_ / "data";
    std::filesystem::create_directories(dataDir_);
    display_ = std::make_unique<VirtualDisplay>((folder_ / "xvfb.log").string());
}

GameOnDisplay& WindowScenario::StartGame() {
    if (game_ && game_->Process().Running()) {
        throw std::logic_error("a scenario starts the game again only once it has ended");
    }
    // Each run keeps its own log and report.
    const std::filesystem::path run = folder_ / ("run" + std::to_string(++starts_));
    std::filesystem::create_directories(run);
    // The data folder is the same for each run, so a second start finds what the first one saved.
    game_ = std::make_unique<GameOnDisplay>(*display_, run.string(), dataDir_.string());
    game_->WaitForWindow();
    return *game_;
}

void WindowScenario::TearDown() {
    if (HasFailure() && game_ && game_->Window() != 0 && game_->Process().Running()) {
        const std::string grab = (folder_ / "failure.png").string();
        try {
            if (game_->Grab().WritePng(grab))
                std::printf("the window at the failure: %s\n", grab.c_str());
        } catch (const std::exception& e) {
            std::printf("no grab of the window at the failure: %s\n", e.what());
        }
    }
    // Both go before the folder does, since their logs are in it.
    game_.reset();
    display_.reset();
    if (HasFailure()) {
        std::printf("logs, reports and save files kept in %s\n", folder_.string().c_str());
    } else {
        // With an error code the removal does not throw, so a failed clean-up cannot fail a
        // scenario that passed.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace rankbrawl::e2e
