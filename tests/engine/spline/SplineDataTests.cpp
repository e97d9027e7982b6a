/*
 * Covers splines and their followers as they come out of JSON templates: loading, the references
 * between them, and the messages for bad values. A template is written to the DataFixture, loaded
 * as a prototype and spawned, and the checks run on the spawned copy. Values that can't be parsed
 * fail the load, while values that parse but make no sense are reported at spawning and replaced
 * by something workable.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

// An island whose path runs 20 units along +z, with the player's soldier a child of the
// army and an enemy beside the path.
const char* kIsland = R"({
  "name": "Island", "transform": {"position": [5, 0, 0]},
  "components": [{"class": "Spline", "type": "Linear", "sampleSpacing": 0.5,
                  "points": [[0, 0, 0], [0, 0, 8], [0, 0, 20]]}],
  "children": [
    {"name": "Army", "children": [
      {"name": "Soldier", "components": [{"class": "SplineFollower", "spline": "/",
        "followSpeed": 4, "startPercent": 0.25}]}]},
    {"name": "Enemy", "components": [{"class": "SplineFollower", "spline": "..",
      "followSpeed": -2, "direction": "Backward", "startPercent": 1,
      "motionOffset": [1, 0.5], "applyDirectionRotation": false}]}
  ]
})";

class SplineDataTest : public ::testing::Test {
protected:
    void SetUp() override { data.Write("templates/Island.json", kIsland); }
    DataFixture data;
};

TEST_F(SplineDataTest, SpawnedIslandPlacesItsSoldiersAndMovesThem) {
    SceneObject& prototype = data.Assets().LoadTemplate("templates/Island");
    SceneObject& island = Spawn(prototype);
    Spline& path = *island.Get<Spline>();
    EXPECT_EQ(path.type, SplineType::Linear);
    EXPECT_NEAR(path.Length(), 20, 1e-5) << "built when spawned";
    // 20 units at a spacing of 0.5 make 40 intervals, so 41 samples with both ends.
    EXPECT_EQ(path.SampleCount(), 41u);

    SplineFollower& soldier = *island.Child(0).Child(0).Get<SplineFollower>();
    SplineFollower& enemy = *island.Child(1).Get<SplineFollower>();
    // The template names the path relative to the tree ("/" and ".."), so each follower has to
    // find the spline of its own copy and not the prototype's.
    EXPECT_EQ(soldier.spline.Get(), &path) << "the copy follows the copy's path";
    EXPECT_EQ(enemy.spline.Get(), &path);
    // A quarter of 20 units is z 5, and the island itself stands at x 5. No frame has run yet.
    EXPECT_EQ(soldier.GetTransform().Position(), Vector3(5, 0, 5)) << "at its start at once";
    EXPECT_EQ(enemy.Direction(), SplineDirection::Backward);

    // Half a second: the soldier covers 4 * 0.5 = 2 units and reaches 0.35, the enemy goes back 1
    // unit and reaches 0.95.
    data.GetEngine().StepFrames(30);
    EXPECT_NEAR(soldier.GetPercent(), 0.25 + 2.0 / 20, 1e-5);
    EXPECT_NEAR(enemy.GetPercent(), 1 - 1.0 / 20, 1e-5);
    // From 0.95 to 0.35 is 0.6 of 20 units. The larger percent comes first, and the length is
    // still positive.
    EXPECT_NEAR(path.CalculateLength(enemy.GetPercent(), soldier.GetPercent()), 12, 1e-4);
    const Vector3 enemyAt = enemy.GetTransform().Position();
    // Island x 5 plus the offset's 1; z is 0.95 * 20 = 19.
    EXPECT_NEAR(enemyAt.x, 6, 1e-4) << "offset to the path's right";
    EXPECT_NEAR(enemyAt.y, 0.5f, 1e-4) << "and up";
    EXPECT_NEAR(enemyAt.z, 19, 1e-4);
    EXPECT_EQ(enemy.GetTransform().Forward(), Vector3::Forward()) << "not turned around";
}

TEST_F(SplineDataTest, BadValuesAreNamed) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown curve type", R"({"components": [{"class": "Spline", "type": "Bezier"}]})",
         "/components/0/type: expected one of CatmullRom, Linear"},
        {"unknown direction",
         R"({"components": [{"class": "SplineFollower", "direction": "Sideways"}]})",
         "/components/0/direction: expected one of Forward, Backward"},
        {"points that are not points",
         R"({"components": [{"class": "Spline", "points": [[0, 0]]}]})",
         "/components/0/points/0: expected a list of 3 numbers"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the loop depends on a failed load being tried
        // afresh.
        data.Write("templates/Bad.json", c.json);
        LogCapture log;
        EXPECT_EQ(data.Assets().FindTemplate("templates/Bad"), nullptr) << c.name;
        // ASSERT, because the next line reads the first captured entry and needs one to be there.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
        EXPECT_NE(log.Lines()[0].text.find(c.expected), std::string::npos)
            << c.name << "\n  got: " << log.Lines()[0].text;
    }
}

TEST_F(SplineDataTest, SpacingAndSpeedThatMakeNoSenseAreReportedWhenSpawned) {
    data.Write("templates/Odd.json", R"({
      "name": "Odd",
      "components": [{"class": "Spline", "sampleSpacing": 0, "points": [[0, 0, 0], [0, 0, 3]]}],
      "children": [{"name": "Runner", "components": [{"class": "SplineFollower", "spline": "/",
                    "followSpeed": 2, "direction": "Backward"}]}]})");
    SceneObject& prototype = data.Assets().LoadTemplate("templates/Odd");
    // Capturing starts after loading, so the messages counted below come from Spawn.
    LogCapture log;
    SceneObject& odd = Spawn(prototype);
    EXPECT_EQ(log.Count(LogLevel::Error, "Spline on 'Odd': sampleSpacing must be a number above 0"),
              1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "followSpeed 2.000000 and its direction disagree"), 1u);
    // When the two disagree the sign of the speed wins: 2 is positive, so Backward gives way to
    // Forward.
    EXPECT_EQ(odd.Child(0).Get<SplineFollower>()->Direction(), SplineDirection::Forward);
    // The path is still built in spite of the rejected spacing.
    EXPECT_NEAR(odd.Get<Spline>()->Length(), 3, 1e-5);
}

}  // namespace
}  // namespace engine::fixtures
