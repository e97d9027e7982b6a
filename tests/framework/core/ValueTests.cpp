/*
 * Checks value assets and their listeners against real JSON. Before each test the fixture writes a
 * small set of value files and templates, and the tests load them by path, write to them and
 * record which callbacks ran. For listeners bound in data, a write travels from the asset through
 * the listener component to a probe whose method is registered by name. Where order matters, the
 * whole sequence of calls is compared, so a missing, extra or swapped call fails. The last test
 * needs no data: it captures poses from a parent and child and then moves the parent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "framework/core/PositionAndRotation.h"
#include "framework/core/ValueAssets.h"
#include "framework/core/ValueListeners.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

/// A target for listeners bound in data.
class TestProbe : public engine::Component {
public:
    // Keeps the full history in call order, so a test can tell a repeated call from a single one.
    std::vector<int> received;
    void Receive(int argument) { received.push_back(argument); }
};

// The templates below refer to these exact strings, as "class" and as "method"; a rename on one
// side alone breaks the binding.
RB_REGISTER_COMPONENT(TestProbe, "TestProbe");
RB_REGISTER_METHOD(&TestProbe::Receive, "TestProbe.Receive");

// Keys carry the extension, while the tests load without it: "values/Level" finds
// values/Level.json. A rotation of three numbers is in Euler degrees, x, y, z.
const std::map<std::string, std::string> kFiles = {
    {"values/Alive.json", R"({"class": "BoolValue", "value": true})"},
    {"values/Tint.json", R"({"class": "ColorValue", "value": [1, 0, 0, 0.5]})"},
    {"values/Speed.json", R"({"class": "FloatValue", "value": 2.5})"},
    {"values/Level.json", R"({"class": "IntValue", "value": 7})"},
    {"values/Follow.json", R"({"class": "PositionAndRotationValue",
                               "value": {"position": [1, 2, 3], "rotation": [0, 90, 0]}})"},
    {"values/Facing.json", R"({"class": "QuaternionValue", "value": [0, 0, 90]})"},
    {"values/Title.json", R"({"class": "StringValue", "value": null})"},
    {"values/Hand.json", R"({"class": "Vector2Value", "value": [4, 5]})"},
    {"values/Target.json", R"({"class": "Vector3Value", "value": [6, 7, 8]})"},
    {"templates/Listener.json", R"({
        "name": "Listener",
        "components": [
          {"class": "TestProbe"},
          {"class": "IntValueListener", "value": "values/Level",
           "onValueChanged": [{"target": ".", "method": "TestProbe.Receive", "argument": 42},
                              {"target": ".", "method": "TestProbe.Receive"}]}]})"},
    {"templates/Loose.json", R"({"name": "Loose",
        "components": [{"class": "Vector3ValueListener", "value": null}]})"},
};

class ValueTest : public ::testing::Test {
protected:
    void SetUp() override { data.WriteAll(kFiles); }
    template <class V>
    V& Load(const char* path) {
        // A null result becomes an exception carrying the path, which fails that test and lets
        // callers use the reference without a check.
        V* value = data.Assets().Load<V>(path);
        if (!value) throw std::runtime_error(path);
        return *value;
    }
    engine::fixtures::DataFixture data;
};

// A value that comes from the file does not count as a write, so HasBeenSet stays false until
// SetValue or SetSilently runs.
TEST_F(ValueTest, ALoadedAssetHoldsItsStoredValueUnset) {
    EXPECT_EQ(Load<BoolValue>("values/Alive").Value(), true);
    EXPECT_EQ(Load<ColorValue>("values/Tint").Value(), engine::Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(Load<FloatValue>("values/Speed").Value(), 2.5f);
    EXPECT_EQ(Load<IntValue>("values/Level").Value(), 7);
    EXPECT_EQ(Load<PositionAndRotationValue>("values/Follow").Value(),
              PositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(0, 90, 0)));
    EXPECT_EQ(Load<QuaternionValue>("values/Facing").Value(), engine::Quaternion::Euler(0, 0, 90));
    // The file stores null here, which reads as an empty string.
    EXPECT_EQ(Load<StringValue>("values/Title").Value(), "");
    EXPECT_EQ(Load<Vector2Value>("values/Hand").Value(), engine::Vector2(4, 5));
    EXPECT_EQ(Load<Vector3Value>("values/Target").Value(), engine::Vector3(6, 7, 8));
    EXPECT_FALSE(Load<Vector3Value>("values/Target").HasBeenSet());
}

TEST_F(ValueTest, EveryWriteNotifiesInOrderAlsoOfTheSameValue) {
    IntValue& level = Load<IntValue>("values/Level");
    std::vector<std::string> calls;
    level.AddListener(std::function<void(const int&)>(
        [&](const int& v) { calls.push_back("a" + std::to_string(v)); }));
    level.AddListener(std::function<void(const int&)>(
        [&](const int& v) { calls.push_back("b" + std::to_string(v)); }));
    level.SetValue(3);
    // Nothing changes in the stored value, yet both listeners must run again; a shortcut for equal
    // values would leave just a3, b3.
    level.SetValue(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3", "a3", "b3"}));
    EXPECT_TRUE(level.HasBeenSet());
}

TEST_F(ValueTest, SetSilentlyWritesWithoutNotifying) {
    Vector3Value& target = Load<Vector3Value>("values/Target");
    int calls = 0;
    target.AddListener(std::function<void(const engine::Vector3&)>([&](auto&) { ++calls; }));
    target.SetSilently({1, 1, 1});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(target.HasBeenSet());
    EXPECT_EQ(target.Value(), engine::Vector3(1, 1, 1));
}

TEST_F(ValueTest, ANestedWriteNotifiesInsideAndEachListenerSeesItsOwnWrite) {
    StringValue& title = Load<StringValue>("values/Title");
    std::vector<std::string> seen;
    title.AddListener(std::function<void(const std::string&)>([&](const std::string& v) {
        seen.push_back("first " + v);
        // The condition ends the recursion: the nested round calls this same listener with
        // "inner", which must not write again.
        if (v == "outer") title.SetValue("inner");
    }));
    title.AddListener(std::function<void(const std::string&)>(
        [&](const std::string& v) { seen.push_back("second " + v); }));
    title.SetValue("outer");
    // The nested write runs its whole round before the outer round resumes. The second listener
    // then still gets "outer", although the asset already holds "inner", so a round has to pass
    // its own value and not read the asset again.
    EXPECT_EQ(seen, (std::vector<std::string>{"first outer", "first inner", "second inner",
                                              "second outer"}));
    EXPECT_EQ(title.Value(), "inner");
}

TEST_F(ValueTest, ACallbackAddedTwiceIsCalledTwiceAndRemovedOneAtATime) {
    IntValue& level = Load<IntValue>("values/Level");
    TestProbe& probe = engine::SceneObject::Create("Probe").Add<TestProbe>();
    auto call = IntValue::Listener::Bind<&TestProbe::Receive>(&probe);
    level.AddListener(call);
    level.AddListener(call);
    level.SetValue(1);
    // A binding made afresh from the same method and object must equal the stored one, so callers
    // need not keep the original.
    level.RemoveListener(IntValue::Listener::Bind<&TestProbe::Receive>(&probe));
    level.SetValue(2);
    level.RemoveListener(call);
    // The list is already empty here, and removing once more must do no harm. The two entries gave
    // 1 twice, the one left gave 2, and 3 reaches nobody.
    level.RemoveListener(call);
    level.SetValue(3);
    EXPECT_EQ(probe.received, (std::vector<int>{1, 1, 2}));
}

TEST_F(ValueTest, ListenerForwardsWritesWhileEnabledToItsDataBoundCallbacks) {
    // The template names this same asset, so writes made through this reference reach the spawned
    // listener.
    IntValue& level = Load<IntValue>("values/Level");
    level.SetValue(1);  // before the listener exists: never seen
    auto& listener =
        engine::Spawn(*data.Assets().LoadTemplate("templates/Listener").Get<IntValueListener>());
    TestProbe& probe = *listener.Owner().Get<TestProbe>();
    std::vector<int> forwarded;
    listener.onValueChanged.AddListener(
        std::function<void(const int&)>([&](const int& v) { forwarded.push_back(v); }));
    EXPECT_TRUE(probe.received.empty()) << "enabling does not replay the value";

    level.SetValue(5);
    EXPECT_EQ(forwarded, (std::vector<int>{5}));
    // One write calls both data-bound entries in the order of the template: the first passes its
    // stored 42, the second the written 5.
    EXPECT_EQ(probe.received, (std::vector<int>{42, 5}))
        << "data-bound: its stored argument, or the value when it names none";
    EXPECT_EQ(listener.CurrentValue(), 5);

    listener.SetEnabled(false);
    // Written while disabled, so 6 is dropped and not queued: after enabling again the next value
    // to arrive is 7.
    level.SetValue(6);
    EXPECT_EQ(forwarded, (std::vector<int>{5}));
    listener.SetEnabled(true);
    level.SetValue(7);
    EXPECT_EQ(forwarded, (std::vector<int>{5, 7}));
    EXPECT_EQ(probe.received, (std::vector<int>{42, 5, 42, 7}));
    EXPECT_EQ(level.ListenerCount(), 1u) << "re-enabling does not add a second forwarder";

    // The asset outlives the object, so destroying the listener must take its forwarder off the
    // asset; otherwise the next write would call into a dead component.
    engine::DestroyImmediate(listener.Owner());
    EXPECT_EQ(level.ListenerCount(), 0u);
}

TEST_F(ValueTest, ListenerWithoutAnAssetDoesNothingAndReadsADefault) {
    auto& loose =
        engine::Spawn(*data.Assets().LoadTemplate("templates/Loose").Get<Vector3ValueListener>());
    loose.SetEnabled(false);
    loose.SetEnabled(true);
    // Capture starts after the toggling, so the single error counted below belongs to reading
    // CurrentValue.
    engine::LogCapture log;
    EXPECT_EQ(loose.CurrentValue(), engine::Vector3());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no value asset"), 1u);
}

TEST(PositionAndRotationTest, LocalPoseIgnoresTheParentWorldPoseFollowsIt) {
    engine::Engine engine;
    engine::SceneObject& parent = engine::SceneObject::Create("Parent");
    engine::SceneObject& child = engine::SceneObject::Create("Child", &parent);
    child.GetTransform().SetLocalPositionAndRotation({1, 0, 0},
                                                     engine::Quaternion::Euler(0, 30, 0));
    parent.GetTransform().SetPosition({0, 0, 10});

    // Both are snapshots: the parent moves after they are taken, and world must still read (1, 0,
    // 10), the child's offset (1, 0, 0) plus the parent's (0, 0, 10).
    const PositionAndRotation local(child.GetTransform(), Space::Self);
    const PositionAndRotation world(child.GetTransform(), Space::World);
    parent.GetTransform().SetPositionAndRotation({5, 0, 0}, engine::Quaternion::Euler(0, 90, 0));

    EXPECT_EQ(PositionAndRotation(child.GetTransform(), Space::Self), local);
    EXPECT_EQ(local.position, engine::Vector3(1, 0, 0));
    EXPECT_EQ(world.position, engine::Vector3(1, 0, 10));
    // The parent's quarter turn takes the offset (1, 0, 0) to (0, 0, -1), so the child now stands
    // at (5, 0, -1).
    EXPECT_FALSE(PositionAndRotation(child.GetTransform(), Space::World) == world);
}

}  // namespace
}  // namespace Kelvo::Base
