/*
 * Loads scenes from JSON through SceneLoader, both at once and spread over engine frames, and
 * checks what becomes of the scene they replace. The fixture starts with one root in the active
 * scene and one marked to survive, so a test can tell replaced, kept and untouched objects apart.
 * A background load advances as the engine steps, and its SceneLoad handle reports progress,
 * completion and error.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

// In a scene an absolute path starts with a root's name, as in "/Hero/Arm". Guard's template has
// its own "/Body", which is looked up inside that instance and not among the scene's roots.
const char* kArena = R"({"roots": [
  {"name": "Camp", "components": [{"class": "TestMarker", "tag": "camp"}]},
  {"name": "Hero", "components": [{"class": "TestUnit", "marker": "/Camp", "body": "/Hero/Arm"}],
   "children": [{"name": "Arm"}]},
  {"template": "templates/Unit", "name": "Guard"}
]})";

// `loader` is built from data.Assets(), so `data` must be declared before it.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.WriteAll({{"scenes/Arena.json", kArena},
                       {"scenes/Broken.json", R"({"roots": [{"name": "A", "colour": 1}]})"},
                       {"templates/Unit.json",
                        R"({"components": [{"class": "TestUnit", "marker": "/Body"}],
                            "children": [{"name": "Body", "components": [{"class": "TestMarker"}]}]})"}});
        SceneObject::Create("old root");
        SceneObject& survivor = SceneObject::Create("survivor");
        // The survivor leaves the active scene for the persistent one, so "old root" is the one
        // root left there.
        data.GetEngine().Scenes().MarkSurvive(survivor);
    }
    // Fetched anew on each call, because a successful load puts another scene in place.
    Scene& Active() { return data.GetEngine().Scenes().ActiveScene(); }
    DataFixture data;
    SceneLoader loader{data.Assets()};
};

TEST_F(SceneLoaderTest, LoadsAtOnceInPlaceOfTheActiveSceneWithReferencesAcrossRoots) {
    ASSERT_TRUE(loader.Load("Arena"));
    EXPECT_EQ(Active().Name(), "Arena");
    ASSERT_EQ(Active().RootCount(), 3u);
    Unit& hero = *Active().Root(1).Get<Unit>();
    EXPECT_TRUE(hero.IsActiveAndEnabled());
    EXPECT_EQ(hero.marker.Get(), Active().Root(0).Get<Marker>());
    EXPECT_EQ(hero.body.Get(), &Active().Root(1).Child(0));
    SceneObject& guard = Active().Root(2);
    EXPECT_EQ(guard.Name(), "Guard");
    // The instance's reference points at its own child, not at the template's.
    EXPECT_EQ(guard.Get<Unit>()->marker.Get(), guard.Child(0).Get<Marker>());
    EXPECT_EQ(data.GetEngine().Scenes().PersistentScene().RootCount(), 1u) << "survivors stay";
}

TEST_F(SceneLoaderTest, LoadsInTheBackgroundWithRisingProgress) {
    std::shared_ptr<SceneLoad> load = loader.LoadInBackground("Arena");
    // Nothing is read until the engine steps.
    EXPECT_EQ(load->Progress(), 0);
    std::vector<float> progress;
    bool fullBeforeTheSwitch = false;
    // The cap of 20 frames makes a stuck load fail the IsDone check below instead of looping
    // forever.
    for (int frame = 0; frame < 20 && !load->IsDone(); ++frame) {
        EXPECT_EQ(Active().Name(), "Untitled") << "the old scene stays until the load is done";
        data.GetEngine().Step();
        progress.push_back(load->Progress());
        // Sampled after the step, to catch a frame where progress is 1 but the swap has not
        // happened yet.
        fullBeforeTheSwitch |= load->Progress() == 1.0f && Active().Name() == "Untitled";
    }
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(load->Error(), "");
    EXPECT_GE(progress.size(), 5u)
        << "spread over frames: read, one root a frame, resolve, install";
    // Equal neighbours pass, so progress may stand still for a frame but not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 0.5f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(fullBeforeTheSwitch) << "a progress bar gets a frame at 1 over the old scene";
    EXPECT_EQ(Active().Name(), "Arena");
    EXPECT_EQ(Active().RootCount(), 3u);
}

// The app may end while its loader is still bringing up the next scene.
TEST(SceneLoaderCutShort, ALoadStillRunningWhenTheEngineEndsGoesWithIt) {
    // Counted before the fixture exists, so the engine's own objects must be gone at the end as
    // well.
    const std::size_t before = Object::LiveCount();
    {
        DataFixture data;
        data.Write("scenes/Arena.json", R"({"roots": [
            {"name": "Camp", "children": [{"name": "Tent"}]}, {"name": "Hero"}, {"name": "Guard"}]})");
        // The temporary loader dies at the end of this statement; the load runs on without it.
        std::shared_ptr<SceneLoad> load = SceneLoader(data.Assets()).LoadInBackground("Arena");
        data.GetEngine().StepFrames(3);  // read, and two roots built
        // If the load had finished, the count below would no longer cover a half-built scene.
        ASSERT_FALSE(load->IsDone());
    }
    EXPECT_EQ(Object::LiveCount(), before) << "the roots built so far are freed";
}

TEST_F(SceneLoaderTest, BadSceneLeavesTheCurrentSceneAsItWas) {
    LogCapture log;
    std::string error;
    EXPECT_FALSE(loader.Load("Broken", &error));
    EXPECT_NE(error.find("scenes/Broken.json: /roots/0/colour: unknown key 'colour'"),
              std::string::npos)
        << error;
    // Neither a partly built root was added nor the old one removed.
    EXPECT_EQ(Active().RootCount(), 1u);
    EXPECT_EQ(Active().Root(0).Name(), "old root");

    std::shared_ptr<SceneLoad> load = loader.LoadInBackground("Missing");
    data.GetEngine().StepFrames(3);
    // A failed load also counts as done, so a caller has to look at Error() to tell the two apart.
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(load->Error().find("scenes/Missing.json: /: no such file"), std::string::npos);
    EXPECT_EQ(Active().Root(0).Name(), "old root");
}

}  // namespace
}  // namespace engine::fixtures
