/*
 * Runs a hit-stop from a data-bound event to its thaw: the event calls Hit, which sets the time
 * scale to 0 and schedules a delayed call that restores it. The fixture writes the fighter
 * template to disk and each test spawns its fighters from it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/tween/Tween.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

/// Freezes the game on a hit and thaws it after a delay of real time.
class HitStop : public Component {
public:
    float freezeSeconds = 0.1f;
    int thaws = 0;

    void Hit() {
        Time::SetTimeScale(0);
        // Unscaled time is essential: with the scale at 0, a scaled delay would never end. Passing
        // this as owner cancels the call when the component goes, since the callback writes to its
        // members.
        Tween::DelayedCall(
            freezeSeconds,
            [this] {
                Time::SetTimeScale(1);
                ++thaws;
            },
            true, this);
    }

    void Fields(FieldVisitor& v) override {
        // The base class visits its own fields first. The thaws counter is left out, so data
        // cannot set it.
        Component::Fields(v);
        v.Field("freezeSeconds", freezeSeconds);
    }
};

RB_REGISTER_COMPONENT(HitStop, "TweenTestHitStop");
RB_REGISTER_METHOD(&HitStop::Hit, "TweenTestHitStop.Hit");

// The sword's hit event is bound in data to the fighter's hit-stop.
const char* kFighter = R"({
  "name": "Fighter", "components": [{"class": "TweenTestHitStop", "freezeSeconds": 0.25}],
  "children": [{"name": "Sword", "components": [
    {"class": "TestUnit", "onHit": [{"target": "/", "method": "TweenTestHitStop.Hit"}]}]}]
})";

class HitStopDataTest : public ::testing::Test {
protected:
    void SetUp() override { data.Write("templates/Fighter.json", kFighter); }

    HitStop& SpawnFighter() {
        // Spawning from a component of the template returns the matching component of the new
        // copy.
        return Spawn(*data.Assets().LoadTemplate("templates/Fighter").Get<HitStop>());
    }

    DataFixture data;
};

TEST_F(HitStopDataTest, AHitFreezesTheGameForItsRealTimeDelay) {
    HitStop& fighter = SpawnFighter();
    fighter.Owner().Child(0).Get<Unit>()->onHit.Invoke();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    // The delay of 0.25 s is 15 frames at 1/60 s. TimeSinceStart counts scaled time and so stays
    // at 0 through the freeze.
    data.GetEngine().StepFrames(14);
    EXPECT_EQ(fighter.thaws, 0) << "14 frames are short of 0.25 s";
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0);
    data.GetEngine().StepFrames(1);
    EXPECT_EQ(fighter.thaws, 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    data.GetEngine().StepFrames(30);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5f, 1e-4f) << "game time runs again";
}

TEST_F(HitStopDataTest, TheThawDiesWithTheFighter) {
    HitStop& fighter = SpawnFighter();
    HitStop& other = SpawnFighter();
    fighter.Hit();
    other.Hit();
    LogCapture log;
    Destroy(fighter.Owner());
    // Both thaws would come due after 15 frames, so 20 are enough to show that one ran and the
    // other did not.
    data.GetEngine().StepFrames(20);
    EXPECT_EQ(other.thaws, 1) << "only the destroyed fighter's call is cancelled";
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine::fixtures
