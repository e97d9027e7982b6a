/*
 * Runs the game's loader scene frame by frame until Main takes its place, and checks the bar on
 * the way and the log when Main is invalid or the bar is missing. Main is a small scene of three
 * roots, so the tests depend on the real loader file but not on the content of the real Main.
 */
#include "game/flow/LoadScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Image.h"
#include "tests/engine/data/DataFixture.h"

namespace {

std::string RepoFile(const std::string& path) {
    // Four steps up from this source file pass flow, game and tests and end at the root, so moving
    // the file to another depth breaks the path. A file that cannot be opened gives an empty
    // string, which SetUp checks for.
    const auto root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    std::ifstream in(root / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The game's own loader scene, in a data folder whose Main is a small stand-in.
class LoadSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string loader = RepoFile("assets/scenes/Loader.json");
        ASSERT_FALSE(loader.empty());
        data.Write("scenes/Loader.json", loader);
        data.Write("scenes/Main.json",
                   R"({"roots": [{"name": "Island"}, {"name": "Armies"}, {"name": "Hud"}]})");
        // The pointer leads into this fixture's data, so TearDown has to clear it before data is
        // destroyed.
        engine::AssetDatabase::SetCurrent(&data.Assets());
    }
    void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

    engine::Scene& Active() { return data.GetEngine().Scenes().ActiveScene(); }

    engine::fixtures::DataFixture data;
};

TEST_F(LoadSceneTest, TheBarRisesToFullAndThenMainReplacesTheLoader) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneLoader(data.Assets()).Load("Loader"));
    LoadScene* loadScene = data.GetEngine().Scenes().Find<LoadScene>();
    ASSERT_NE(loadScene, nullptr);
    // The bar dies with the loader scene. A Ref shows that by turning false, so it can be tested
    // in each frame and after the change to Main.
    engine::Ref<engine::ui::Image> bar = loadScene->barFill;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->fillAmount, 0) << "empty before the scene starts";

    std::vector<float> shown;
    // The limit of 30 frames makes a load that never ends fail the next check and not hang.
    for (int frame = 0; frame < 30 && Active().Name() == "Loader"; ++frame) {
        data.GetEngine().Step();
        // In the frame that brings Main the bar is already gone and nothing is recorded, so the
        // last entry belongs to the loader's last frame.
        if (bar) shown.push_back(bar->fillAmount);
    }
    ASSERT_EQ(Active().Name(), "Main");
    ASSERT_EQ(Active().RootCount(), 3u);
    EXPECT_EQ(Active().Root(0).Name(), "Island");
    EXPECT_EQ(data.GetEngine().Scenes().Find<LoadScene>(), nullptr) << "the loader is gone";
    EXPECT_FALSE(bar) << "and its bar with it";

    ASSERT_GE(shown.size(), 3u);
    EXPECT_GT(shown.front(), 0) << "the first frame already shows the read";
    // Being sorted still allows equal neighbours: 0.5, 0.5, 1 would pass here and fail the next
    // check. Together they demand a strict rise.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "rises every frame";
    EXPECT_EQ(shown.back(), 1.0f) << "the frame before Main is the bar full";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LoadSceneTest, AMainThatCannotBeLoadedLeavesTheLoaderShowingAndSaysWhy) {
    data.Write("scenes/Main.json", R"({"roots": [{"name": "Island", "colour": 1}]})");
    ASSERT_TRUE(engine::SceneLoader(data.Assets()).Load("Loader"));
    engine::LogCapture log;
    data.GetEngine().StepFrames(10);
    EXPECT_EQ(Active().Name(), "Loader");
    ASSERT_NE(data.GetEngine().Scenes().Find<LoadScene>(), nullptr);
    // Ten frames give a single error, so the failed load is not tried again in each frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("scenes/Main.json: /roots/0/colour: unknown key 'colour'"));
}

TEST_F(LoadSceneTest, WithoutABarTheLoadStillHappensAndTheMissingBarIsNamed) {
    data.Write("scenes/Bare.json", R"({"roots": [{"name": "Loader", "components": [
        {"class": "LoadScene"}]}]})");
    ASSERT_TRUE(engine::SceneLoader(data.Assets()).Load("Bare"));
    engine::LogCapture log;
    data.GetEngine().StepFrames(10);
    EXPECT_EQ(Active().Name(), "Main");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("LoadScene on 'Loader' has no barFill"));
}

}  // namespace
