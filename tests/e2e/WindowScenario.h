#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/e2e/GameOnDisplay.h"
#include "tests/e2e/VirtualDisplay.h"

namespace rankbrawl::e2e {

/// One scenario: a virtual display of its own, a folder of its own under the build folder
/// (logs, the game's report, its save files), and the game started on the display. When the
/// scenario fails, the window is grabbed to failure.png in that folder and the folder is kept;
/// when it passes, the folder goes. The game and the display end with the scenario either way.
class WindowScenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the game (again, once the last one has ended) and waits for its window.
    GameOnDisplay& StartGame();
    /// The folder the game keeps its save files in.
    const std::filesystem::path& DataDir() const { return dataDir_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path dataDir_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<GameOnDisplay> game_;
    int starts_ = 0;
};

}  // namespace rankbrawl::e2e
