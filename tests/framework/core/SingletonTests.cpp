/*
 * Checks three ways of holding a single instance: a component placed in a scene, a component that
 * makes its own object when first read, and an asset. Small scenes written as JSON are loaded to
 * create rivals, and the tests look at who holds the role, which objects survive a step and what
 * was logged. Each waking manager adds its name to a shared list, which shows both who woke and in
 * what order. Reading the instance can itself claim the role, so the moment of the first read
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Spawn.h"
#include "framework/core/KelvoGlobal.h"
#include "framework/core/LazySingleton.h"
#include "framework/core/Singleton.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

// Shared by every test in the file, so SetUp empties it before each one.
std::vector<std::string> awakened;

class TestManager : public Singleton<TestManager> {
protected:
    void OnAwake() override {
        // The base hook runs first, and the name is recorded after it.
        Singleton::OnAwake();
        awakened.push_back(Owner().Name());
    }
};

/// Reads the manager from its own creation hook, as a component created before it would.
class TestReader : public engine::Component {
public:
    TestManager* seen = nullptr;
    // Reads during creation, when managers later in the same scene have not run their own hooks
    // yet.
    void OnCreate() override { seen = TestManager::Instance(); }
};

class TestLazy : public LazySingleton<TestLazy> {
protected:
    // The prefix tells these entries apart from those of TestManager in the same list.
    void OnAwake() override { awakened.push_back("lazy " + Owner().Name()); }
};

RB_REGISTER_COMPONENT(TestManager, "TestManager");
RB_REGISTER_COMPONENT(TestReader, "TestReader");
RB_REGISTER_COMPONENT(TestLazy, "TestLazy");

// The order of objects matters: Manager A stands before B so that it claims first, and Reader
// stands before the numbered managers so that it reads before any of them is created.
const std::map<std::string, std::string> kFiles = {
    {"scenes/First.json", R"({"roots": [
        {"name": "Manager A", "components": [{"class": "TestManager"}]},
        {"name": "Manager B", "components": [{"class": "TestManager"}]},
        {"name": "Ground"}]})"},
    {"scenes/Second.json", R"({"roots": [
        {"name": "Manager C", "components": [{"class": "TestManager"}]},
        {"name": "Hills"}]})"},
    {"scenes/Readers.json", R"({"roots": [{"name": "Level", "children": [
        {"name": "Reader", "components": [{"class": "TestReader"}]},
        {"name": "Manager 1", "components": [{"class": "TestManager"}]},
        {"name": "Manager 2", "components": [{"class": "TestManager"}]},
        {"name": "Manager 3", "components": [{"class": "TestManager"}]}]}]})"},
    {"scenes/Empty.json", R"({"roots": [{"name": "Nothing"}]})"},
    {"globals/First.json", R"({"class": "KelvoGlobal"})"},
    {"globals/Second.json", R"({"class": "KelvoGlobal"})"},
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        awakened.clear();
        data.WriteAll(kFiles);
    }
    void Load(const std::string& scene) {
        std::string error;
        // A fatal assertion in a helper only leaves the helper, so the calling test goes on after
        // a failed load.
        ASSERT_TRUE(loader.Load(scene, &error)) << error;
    }
    engine::SceneManager& Scenes() { return data.GetEngine().Scenes(); }

    engine::fixtures::DataFixture data;
    // Must be declared after data, because members are initialized in order and the loader is
    // built from the fixture's assets.
    engine::SceneLoader loader{data.Assets()};
};

TEST_F(SingletonTest, TheFirstKeepsTheRoleAcrossSceneLoads) {
    Load("First");
    TestManager* holder = TestManager::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Owner().Name(), "Manager A");
    // The holder has been moved out of the loaded scene, which is why it survives the next load.
    EXPECT_EQ(holder->Owner().GetScene(), &Scenes().PersistentScene());
    // The rival is counted only after a step, when the removal of its object has taken effect.
    data.GetEngine().Step();
    EXPECT_EQ(Scenes().FindAll<TestManager>().size(), 1u) << "Manager B removed its own object";
    EXPECT_EQ(awakened, (std::vector<std::string>{"Manager A"})) << "B never woke";

    Load("Second");
    data.GetEngine().Step();
    EXPECT_EQ(TestManager::Instance(), holder);
    EXPECT_EQ(Scenes().FindAll<TestManager>().size(), 1u) << "Manager C left too";
    EXPECT_EQ(Scenes().ActiveScene().RootCount(), 1u) << "only Hills is left of the new scene";
    EXPECT_EQ(awakened, (std::vector<std::string>{"Manager A"}));
}

TEST_F(SingletonTest, AFailedLookupLogsOneLine) {
    Load("Empty");
    // Starts after the load, so the single line can only come from the lookup below.
    engine::LogCapture log;
    EXPECT_EQ(TestManager::Instance(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "Can't find any instance of singleton");
}

TEST_F(SingletonTest, AReadBeforeTheCreationHookClaimsTheFirstOfSeveral) {
    // Starts before the load, because the read that logs happens in the creation hook of Reader
    // while the scene is loading.
    engine::LogCapture log;
    Load("Readers");
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines())
        lines.push_back(line.text);
    // One heading and one line per instance, numbered from 1 in scene order.
    EXPECT_EQ(lines, (std::vector<std::string>{"There are more than one instances of singleton: ",
                                               "Instance 1  GameObject name: Manager 1",
                                               "Instance 2  GameObject name: Manager 2",
                                               "Instance 3  GameObject name: Manager 3"}));
    TestReader* reader = Scenes().Find<TestReader>();
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->seen, nullptr);
    EXPECT_EQ(reader->seen->Owner().Name(), "Manager 1");
    // The early read gives Manager 1 the role without waking it, and its own hook wakes it later,
    // so the name appears once.
    EXPECT_EQ(awakened, (std::vector<std::string>{"Manager 1"})) << "woken once, by its own hook";
    data.GetEngine().Step();
    EXPECT_EQ(Scenes().FindAll<TestManager>().size(), 1u);
    // Manager 1 is a child, and the whole tree under Level went to the persistent scene with it,
    // Reader included.
    EXPECT_EQ(reader->Owner().Root().GetScene(), &Scenes().PersistentScene());
}

TEST_F(SingletonTest, AfterTheHolderIsDestroyedTheNextReadSearchesAgain) {
    Load("Second");
    TestManager* first = TestManager::Instance();
    ASSERT_NE(first, nullptr);
    engine::SceneObject& spare = engine::SceneObject::Create("Spare");
    // Made inactive before the component is added, so the manager neither wakes nor claims the
    // role yet.
    spare.SetActive(false);
    spare.Add<TestManager>();

    engine::Destroy(first->Owner());
    // Lets the destruction finish, so the next read finds no holder and has to search.
    data.GetEngine().Step();
    {
        engine::LogCapture log;
        EXPECT_EQ(TestManager::Instance(), nullptr) << "an inactive object is not searched";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't find any instance of singleton"), 1u);
    }
    spare.SetActive(true);
    ASSERT_NE(TestManager::Instance(), nullptr);
    EXPECT_EQ(TestManager::Instance()->Owner().Name(), "Spare");
    // Spare woke only once it was activated, which puts it after Manager C.
    EXPECT_EQ(awakened, (std::vector<std::string>{"Manager C", "Spare"}));
}

TEST_F(SingletonTest, LazyInstanceMakesItsOwnObjectOnce) {
    Load("Empty");
    engine::LogCapture log;
    // Scene Empty has no such component, so this read has to create the object, and it is named
    // after the class.
    TestLazy* lazy = TestLazy::Instance();
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->Owner().Name(), "TestLazy");
    EXPECT_EQ(lazy->Owner().GetScene(), &Scenes().PersistentScene());
    EXPECT_EQ(TestLazy::Instance(), lazy);
    EXPECT_EQ(awakened, (std::vector<std::string>{"lazy TestLazy"}));

    // Loading another scene must neither remove the lazy holder nor lead to a second one.
    Load("First");
    data.GetEngine().Step();
    EXPECT_EQ(TestLazy::Instance(), lazy);
    EXPECT_EQ(Scenes().FindAll<TestLazy>().size(), 1u);
    EXPECT_TRUE(log.Lines().empty()) << "a found or made holder logs nothing";
}

TEST_F(SingletonTest, LazyInstanceTakesOneThatExists) {
    engine::SceneObject& placed = engine::SceneObject::Create("Placed");
    // The component exists before the first read, so Instance must return it and not build another
    // object.
    TestLazy& existing = placed.Add<TestLazy>();
    EXPECT_EQ(TestLazy::Instance(), &existing);
    EXPECT_EQ(Scenes().FindAll<TestLazy>().size(), 1u);
}

TEST_F(SingletonTest, GlobalAssetClaimsTheRoleWhenLoaded) {
    KelvoGlobal* first = data.Assets().Load<KelvoGlobal>("globals/First");
    // Loaded while the role is already taken, so it stays usable as an asset but does not become
    // the instance.
    KelvoGlobal* second = data.Assets().Load<KelvoGlobal>("globals/Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    engine::LogCapture log;
    EXPECT_EQ(KelvoGlobal::Instance(), first);
    // The role was claimed during loading, so the read needs no search and has nothing to report.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, GlobalSearchReportsNoneOrSeveral) {
    {
        engine::LogCapture log;
        EXPECT_EQ(KelvoGlobal::Instance(), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't find any instance of singleton"), 1u);
    }
    // Made in code, so never loaded and never claimed by the enable hook.
    KelvoGlobal a;
    a.SetName("A");
    KelvoGlobal b;
    b.SetName("B");
    engine::LogCapture log;
    EXPECT_EQ(KelvoGlobal::Instance(), &a);
    // A heading and two instance lines, so index 2 is the line for the second object.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[2].text, "Instance 2  GameObject name: B");
    EXPECT_EQ(KelvoGlobal::Instance(), &a);
    // The first read settled the role on a, so the second does not search or log again.
    EXPECT_EQ(log.Lines().size(), 3u) << "the holder is kept";
}

}  // namespace
}  // namespace Kelvo::Base
