/*
 * Tests how FindAssetsFolder chooses: a given folder first, then "assets" beside the executable,
 * then the folder the program was built from. The fixture lays out a small tree for this, in which
 * bare/assets is a file, so a right name alone must not be enough. The last test runs without the
 * fixture and asks the running program for its real folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/AssetsFolder.h"

namespace rankbrawl {
namespace {

namespace fs = std::filesystem;

// An install beside a build: install/assets, src/assets, and a file that is not a folder.
class AssetsFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // The name holds only the process id, so the tests of one process use the same path in
        // turn and rely on TearDown to empty it.
        root_ = fs::temp_directory_path() / ("rb-assets-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "install" / "assets");
        fs::create_directories(root_ / "bare");
        fs::create_directories(root_ / "src" / "assets");
        std::ofstream((root_ / "bare" / "assets").string()) << "not a folder";
    }
    void TearDown() override {
        // A failed removal is ignored and does not fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string At(const std::string& path) const { return (root_ / path).string(); }

    fs::path root_;
};

TEST_F(AssetsFolderTest, TakesTheGivenFolderElseTheInstalledOneElseTheSourceTrees) {
    using Outcome = AssetsLookup::Outcome;
    // `executableFolder` is passed without its "assets" part, which the lookup adds, while
    // `builtFrom` is the assets folder itself. An empty `executableFolder` stands for an unknown
    // one.
    struct Case {
        const char* name;
        std::optional<std::string> given;
        std::string executableFolder;
        std::string builtFrom;
        Outcome outcome;
        std::string folder;
    };
    const Case cases[] = {
        {"given wins", At("src/assets"), At("install"), At("src/assets"), Outcome::Found,
         At("src/assets")},
        {"beside the executable", std::nullopt, At("install"), At("src/assets"), Outcome::Found,
         At("install/assets")},
        {"the source tree's, with none beside", std::nullopt, At("bare"), At("src/assets"),
         Outcome::Found, At("src/assets")},
        {"the source tree's, the executable's folder unknown", std::nullopt, "", At("src/assets"),
         Outcome::Found, At("src/assets")},
        {"given but gone", At("gone"), At("install"), At("src/assets"), Outcome::GivenIsNoFolder,
         ""},
        {"given a file", At("bare/assets"), At("install"), At("src/assets"),
         Outcome::GivenIsNoFolder, ""},
        {"none anywhere", std::nullopt, At("bare"), At("src/gone"), Outcome::NoneFound, ""},
    };
    for (const Case& c : cases) {
        // Names the row in each failure message, since all rows share the same lines.
        SCOPED_TRACE(c.name);
        const AssetsLookup found = FindAssetsFolder(c.given, c.executableFolder, c.builtFrom);
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.folder, c.folder);
        // An error text has to be there exactly when no folder was found. A given folder that
        // fails must be named with its option, and it does not fall back to the other places.
        EXPECT_EQ(found.error.empty(), c.outcome == Outcome::Found) << found.error;
        if (c.given && c.outcome != Outcome::Found) {
            EXPECT_NE(found.error.find("--assets " + *c.given), std::string::npos) << found.error;
        }
    }
}

// Both fallbacks fail here, so the message must list each with its reason and mention the option
// that would help.
TEST_F(AssetsFolderTest, SaysEveryPlaceItLookedIn) {
    const AssetsLookup found = FindAssetsFolder(std::nullopt, At("bare"), At("src/gone"));
    EXPECT_NE(found.error.find(At("bare/assets") + " (beside the executable)"), std::string::npos)
        << found.error;
    EXPECT_NE(found.error.find(At("src/gone") + " (where it was built)"), std::string::npos)
        << found.error;
    EXPECT_NE(found.error.find("--assets DIR"), std::string::npos) << found.error;
}

TEST(AssetsFolder, ThisBuildKnowsItsSourceTreesAssetsAndItsOwnFolder) {
    EXPECT_TRUE(fs::is_directory(BuiltFromAssetsFolder())) << BuiltFromAssetsFolder();
    EXPECT_TRUE(fs::is_directory(fs::path(BuiltFromAssetsFolder()) / "scenes"));
    const std::string own = ExecutableFolder();
    // Asserted because an empty folder would turn the path below into plain "app_tests", which
    // could be found in the working directory by chance.
    ASSERT_FALSE(own.empty());
    // Ties the test to the program's file name: the folder must be the one that holds app_tests.
    EXPECT_TRUE(fs::exists(fs::path(own) / "app_tests"));
}

}  // namespace
}  // namespace rankbrawl
