/*
 * Runs LoadStartScene against a fresh data folder for each row of a table and checks its result,
 * the scene left active and what was logged. The rows separate a scene asked for by name, which
 * has to exist, from no name at all, where a missing loader is tolerated. A row passes through the
 * same steps in order: write the files, capture the log, load, then compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/StartScene.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/data/DataFixture.h"

namespace rankbrawl {
namespace {

// The root name differs from the loader's "Loading", so the first root tells which file was
// opened.
const char* kOneRoot = R"({"roots": [{"name": "Keep"}]})";

// The second and the last row have the same files and differ only in whether Loader was named:
// unnamed it gives an empty scene with a camera, named it is a failure. On failure the active
// scene stays "Untitled" with no roots.
TEST(StartScene, ANamedSceneMustExistAndOnlyAMissingLoaderFallsBackToAnEmptyOne) {
    struct Case {
        const char* name;
        bool loaderExists;
        std::optional<std::string> named;
        bool loads;
        const char* scene;
        const char* firstRoot;
        const char* logged;
    };
    // Every folder has a Main: with none named, the loader opens, not Main.
    const Case cases[] = {
        {"none named: Loader", true, std::nullopt, true, "Loader", "Loading", nullptr},
        {"none named, no Loader: empty", false, std::nullopt, true, "Loader", "Main Camera",
         "running an empty one"},
        {"named and there", true, "Arena", true, "Arena", "Keep", nullptr},
        {"named Main and there", true, "Main", true, "Main", "Keep", nullptr},
        {"named and missing", true, "Nope", false, "Untitled", nullptr, "there is no file"},
        {"named Loader and missing", false, "Loader", false, "Untitled", nullptr,
         "there is no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so that neither files nor the active scene carry over from
        // the row before.
        engine::fixtures::DataFixture data;
        data.Write("scenes/Arena.json", kOneRoot);
        data.Write("scenes/Main.json", kOneRoot);
        if (c.loaderExists) data.Write("scenes/Loader.json", R"({"roots": [{"name": "Loading"}]})");
        // Made right before the call, so that the check for an empty log is about the loading and
        // not about the setup.
        engine::LogCapture log;
        EXPECT_EQ(LoadStartScene(data.Assets(), c.named), c.loads);
        engine::Scene& active = data.GetEngine().Scenes().ActiveScene();
        EXPECT_EQ(active.Name(), c.scene);
        // A null firstRoot marks a row where nothing may be opened, so the root count must then be
        // zero.
        if (c.firstRoot) {
            ASSERT_GE(active.RootCount(), 1u);
            EXPECT_EQ(active.Root(0).Name(), c.firstRoot);
        } else {
            EXPECT_EQ(active.RootCount(), 0u) << "nothing is opened in place of a missing scene";
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        if (!c.loads) {
            // The rows that do not load both carry a name, so the optional holds a value here. For
            // "Nope" the path ends in /scenes/Nope.json, and exactly one error line must contain
            // it.
            const std::string file = data.Assets().Root() + "/scenes/" + *c.named + ".json";
            EXPECT_EQ(log.Count(engine::LogLevel::Error, file), 1u) << "names the file looked for";
        }
    }
}

}  // namespace
}  // namespace rankbrawl
