/*
 * Checks how the player's level and coins pass between memory and savegame.json. Results and coins
 * change the record in memory; a pause, a quit or SaveAndSync writes it, and a new manager starts
 * from what the file holds. Each test gets a folder of its own, made the store's default before
 * any manager is created. The destructor resets the application and the default folder, because
 * both are set through static calls and would carry over into the next test.
 */
#include "game/flow/SaveGameManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"
#include "engine/scene/SceneObject.h"

namespace {

namespace fs = std::filesystem;

// Read in binary, so that a damaged file can be compared byte for byte with the one kept aside.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // a manager reads it next.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A save folder of its own, made the store's default as `--data-dir` does, and an engine.
class SaveGameManagerTest : public ::testing::Test {
protected:
    SaveGameManagerTest() {
        // mkdtemp writes over the six X in place while it makes the folder, so it needs a string
        // it may change, and the real path is in it afterwards.
        std::string pattern = (fs::temp_directory_path() / "rb-saves-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << pattern;
        folder = pattern;
        engine::KeyValueStore::SetDefaultFolder(folder.string());
    }
    ~SaveGameManagerTest() override {
        engine::Application::Reset();
        engine::KeyValueStore::SetDefaultFolder("");
        // With an error code remove_all reports a failure there and does not throw, since an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    SaveGameManager& CreateManager() {
        return engine::SceneObject::Create("SaveGameManager").Add<SaveGameManager>();
    }
    fs::path File() const { return folder / "savegame.json"; }
    /// The saved level, or -1 when there is no file.
    int SavedLevel() const {
        if (!fs::exists(File())) return -1;
        // at() throws when a key is missing, so a file without the record fails the test and is
        // not taken for some default level.
        return nlohmann::json::parse(ReadBytes(File())).at("SaveData100").at("level").get<int>();
    }
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Only the marker within the name is matched, so the test does not depend on what the
            // store puts before or after it.
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path folder;
    engine::Engine engine_;
};

TEST_F(SaveGameManagerTest, FirstRunPlaysLevelOneAndWritesNothingBeforeAPause) {
    engine::LogCapture log;
    SaveGameManager& manager = CreateManager();
    EXPECT_EQ(manager.Level(), 1);
    // A few plain frames show that neither creating the manager nor running the game makes a file.
    engine_.StepFrames(3);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(log.Lines().empty());

    engine::Application::SetPaused(true);
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(File())),
              nlohmann::json::parse(R"({"SaveData100": {"level": 1, "coins": 0}})"));
}

TEST_F(SaveGameManagerTest, CoinsAreKeptBesideTheLevelAndAnOlderSaveReadsNone) {
    WriteBytes(File(), R"({"SaveData100": {"level": 4}})");
    SaveGameManager& manager = CreateManager();
    EXPECT_EQ(manager.Level(), 4);
    EXPECT_EQ(manager.Coins(), 0);
    manager.AddCoins(15);
    manager.AddCoins(-5);
    // The total is above 0 here, so adding the greatest int, 2147483647, would overflow; it has to
    // stop at that value, and the save has to hold it too.
    manager.AddCoins(std::numeric_limits<int>::max());
    EXPECT_EQ(manager.Coins(), std::numeric_limits<int>::max());
    manager.SaveAndSync();
    const auto saved = nlohmann::json::parse(ReadBytes(File()));
    EXPECT_EQ(saved["SaveData100"]["level"], 4);
    EXPECT_EQ(saved["SaveData100"]["coins"], std::numeric_limits<int>::max());
}

TEST_F(SaveGameManagerTest, ReportsEachResultWithTheLevelItWasPlayedAt) {
    SaveGameManager& manager = CreateManager();
    engine::LogCapture log;
    manager.OnLevelStarted();
    // Each win reports the level it was played at and then raises the number, so two in a row
    // report Level_1 and Level_2 and leave the level at 3.
    manager.OnLevelDone();
    manager.OnLevelDone();
    EXPECT_EQ(manager.Level(), 3);
    manager.OnLevelFailed();
    EXPECT_EQ(manager.Level(), 3) << "a failed level is played again";

    const std::vector<std::string> expected = {"KelvoAnalyticsPelsa OnLevelStarted Level_1",
                                               "KelvoAnalyticsPelsa OnLevelCompleted Level_1",
                                               "KelvoAnalyticsPelsa OnLevelCompleted Level_2",
                                               "KelvoAnalyticsPelsa OnLevelFailed Level_3"};
    std::vector<std::string> reports;
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Debug) << line.text;
        reports.push_back(line.text);
    }
    EXPECT_EQ(reports, expected);
    EXPECT_FALSE(fs::exists(File())) << "results change memory only";
}

TEST_F(SaveGameManagerTest, PauseAndQuitWriteTheRecordAndResumeDoesNot) {
    SaveGameManager& manager = CreateManager();
    manager.OnLevelDone();
    engine::Application::SetPaused(true);
    EXPECT_EQ(SavedLevel(), 2);

    // Memory now holds 3 and the file still 2, so a write on resuming would show up as 3.
    manager.OnLevelDone();
    engine::Application::SetPaused(false);
    EXPECT_EQ(SavedLevel(), 2) << "resuming writes nothing";

    engine::Application::Quit();
    EXPECT_EQ(SavedLevel(), 3);
}

TEST_F(SaveGameManagerTest, ANewRunStartsFromTheLastSaveAndNotFromWhatWasLostSince) {
    WriteBytes(File(), R"({"SaveData100": {"level": 5}, "Settings": {"music": false}})");
    SaveGameManager* first = &CreateManager();
    EXPECT_EQ(first->Level(), 5);
    first->OnLevelDone();
    engine::DestroyImmediate(first->Owner());  // lost before any pause or quit

    // The first manager's 6 was never written, so this one reads 5 again. Had the store held on to
    // the lost win, the win below would save 7 and not 6.
    SaveGameManager& second = CreateManager();
    EXPECT_EQ(second.Level(), 5);
    second.OnLevelDone();
    engine::Application::Quit();
    const nlohmann::json saved = nlohmann::json::parse(ReadBytes(File()));
    EXPECT_EQ(saved["SaveData100"]["level"], 6);
    EXPECT_EQ(saved["Settings"]["music"], false) << "keys of others are kept";
}

TEST_F(SaveGameManagerTest, ADamagedSaveGivesLevelOneAndIsKeptAside) {
    // Damage covers more than broken JSON. The last case is a valid number, but 3000000000 is more
    // than an int can hold, and it has to be refused, not cut down to some other level.
    const std::pair<const char*, const char*> cases[] = {
        {"torn file", R"({"SaveData100": {"lev)"},
        {"not an object", R"([1, 2, 3])"},
        {"record of the wrong type", R"({"SaveData100": 7})"},
        {"level of the wrong type", R"({"SaveData100": {"level": "three"}})"},
        {"level out of range", R"({"SaveData100": {"level": 3000000000}})"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Files kept from earlier cases have to go first, as exactly one is expected for this
        // case.
        for (const fs::path& old : KeptAside())
            fs::remove(old);
        WriteBytes(File(), bytes);
        engine::LogCapture log;
        SaveGameManager& manager = CreateManager();
        EXPECT_EQ(manager.Level(), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
        const std::vector<fs::path> aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bytes);

        engine::Application::SetPaused(true);
        // The pause writes a fresh record with level 1 in place of the damaged file, whose bytes
        // live on only in the copy.
        EXPECT_EQ(SavedLevel(), 1);
        EXPECT_EQ(ReadBytes(KeptAside().at(0)), bytes) << "a save does not replace it";
        engine::Application::Reset();
        // The next case needs a manager that reads its own damaged file, so this one must not live
        // on beside it.
        engine::DestroyImmediate(manager.Owner());
    }
}

TEST_F(SaveGameManagerTest, AFailedWriteIsLoggedKeepsTheOldFileAndTheNextPauseTriesAgain) {
    WriteBytes(File(), R"({"SaveData100": {"level": 2}})");
    SaveGameManager& manager = CreateManager();
    manager.OnLevelDone();
    // A folder where the store writes its temporary file: no write can go through.
    const fs::path blocker = folder / ("savegame.json.tmp-" + std::to_string(::getpid()));
    fs::create_directory(blocker);

    engine::LogCapture log;
    engine::Application::SetPaused(true);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("savegame.json: cannot save"));
    EXPECT_EQ(SavedLevel(), 2);

    // The way is cleared before resuming, but resuming does not write, so only the second pause
    // can bring 3 into the file. The log is emptied in between so that the first error does not
    // count against that pause.
    fs::remove(blocker);
    engine::Application::SetPaused(false);
    log.Clear();
    engine::Application::SetPaused(true);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(SavedLevel(), 3);
}

TEST_F(SaveGameManagerTest, WithoutAManagerTheLookupSaysSoOnceAndGivesNothing) {
    engine::LogCapture log;
    EXPECT_EQ(SaveGameManager::Instance(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't find any instance of singleton"), 1u);

    SaveGameManager& manager = CreateManager();
    // The failed lookup must not be remembered: a manager created after it is found.
    EXPECT_EQ(SaveGameManager::Instance(), &manager);
}

}  // namespace
