/*
 * Checks that a SelfDestroy component ends its object by timer, by animation clip event and by
 * button listener. The tests build objects directly or spawn them from JSON templates written into
 * a DataFixture, then advance the engine a counted number of frames. A Ref to the object shows the
 * outcome, as it turns false once the object is gone. Frame counts assume 60 frames per second of
 * unscaled time, and the checks sit just before and just after the expected moment.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SelfDestroy.h"
#include "engine/scene/Spawn.h"
#include "engine/ui/Button.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

class SelfDestroyTest : public ::testing::Test {
protected:
    // The time scale is static and outlives the fixture, so it is put back here, which also covers
    // tests that stop early at a failed ASSERT.
    void TearDown() override { Time::SetTimeScale(1); }
    void Step(int frames) { data.GetEngine().StepFrames(frames); }

    DataFixture data;
};

// One row of the timer table. Both frame counts start at the object's creation, so framesGone is a
// total and not a further wait.
struct Timer {
    const char* name;
    float delay;
    float timeScale;
    int framesAlive;  // still there after these frames
    int framesGone;   // gone after these; 0: never
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Timer.
void PrintTo(const Timer& timer, std::ostream* out) {
    *out << "delay " << timer.delay << " at time scale " << timer.timeScale;
}

class SelfDestroyTimerTest : public SelfDestroyTest, public ::testing::WithParamInterface<Timer> {};

TEST_P(SelfDestroyTimerTest, EndsItsObjectAfterItsDelayOfGameTime) {
    const Timer timer = GetParam();
    Time::SetTimeScale(timer.timeScale);
    SceneObject& object = SceneObject::Create("Number");
    SceneObject::Create("Digit", &object);
    // The delay is set after Add has returned, so the timer has to take its value later than that.
    object.Add<SelfDestroy>().delay = timer.delay;
    const Ref<SceneObject> number(object);
    Step(timer.framesAlive);
    // ASSERT rather than EXPECT, because the next line goes through the Ref.
    ASSERT_TRUE(number);
    EXPECT_FALSE(number->IsDestroying());
    // Rows without an end stop here; going on would ask for a negative number of frames, 0 - 600.
    if (timer.framesGone == 0) return;
    Step(timer.framesGone - timer.framesAlive);
    EXPECT_FALSE(number) << "with its children";
}

INSTANTIATE_TEST_SUITE_P(Delays, SelfDestroyTimerTest,
                         ::testing::Values(Timer{"HalfASecond", 0.5f, 1, 29, 30},
                                           Timer{"AtHalfSpeed", 0.5f, 0.5f, 59, 60},
                                           Timer{"BetweenFrames", 1.25f, 2, 37, 38},
                                           Timer{"ZeroIsNoTimer", 0, 1, 600, 0},
                                           Timer{"BelowZeroIsNoTimer", -1, 1, 600, 0}),
                         [](const ::testing::TestParamInfo<Timer>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SelfDestroyTest, CountsFromWhenItComesToLife) {
    SceneObject& object = SceneObject::Create("Popup");
    object.SetActive(false);
    object.Add<SelfDestroy>().delay = 0.5f;
    const Ref<SceneObject> popup(object);
    // Twice the delay passes while the object is inactive, and none of it may count. The full 30
    // frames of 0.5 s start at SetActive(true).
    Step(60);
    object.SetActive(true);
    Step(29);
    ASSERT_TRUE(popup);
    Step(1);
    EXPECT_FALSE(popup);
}

TEST_F(SelfDestroyTest, ReadFromATemplate) {
    data.Write("templates/Number.json",
               R"({"name": "Number", "components": [{"class": "SelfDestroy", "delay": 0.75}]})");
    const Ref<SceneObject> number(Spawn(data.Assets().LoadTemplate("templates/Number")));
    // 0.75 s is 45 frames: alive after 44, gone after one more.
    Step(44);
    ASSERT_TRUE(number);
    Step(1);
    EXPECT_FALSE(number);
}

struct ClipCall {
    const char* function;
    const char* argument;  // as written in the clip; "" for none
    bool gone;             // destroyed, else deactivated
};

void PrintTo(const ClipCall& call, std::ostream* out) {
    *out << call.function;
}

class SelfDestroyClipTest : public SelfDestroyTest,
                            public ::testing::WithParamInterface<ClipCall> {};

// A popup whose only clip calls the method a quarter second in.
TEST_P(SelfDestroyClipTest, AClipEventEndsOrHidesItsObject) {
    const ClipCall call = GetParam();
    // The argument is pasted in as raw JSON, so "false" arrives as a boolean and not as a string.
    // An empty one leaves the key out altogether.
    const std::string argument =
        *call.argument ? std::string(R"(, "argument": )") + call.argument : "";
    data.WriteAll(
        {{"clips/Pop.json", std::string(R"({"class": "AnimationClip", "length": 0.5, "events": [
            {"time": 0.25, "function": ")") +
                                call.function + "\"" + argument + "}]}"},
         {"controllers/Pop.json", R"({"class": "AnimatorController",
            "states": [{"name": "Pop", "clip": "clips/Pop"}]})"},
         {"templates/Popup.json", R"({"name": "Popup", "components": [
            {"class": "Animator", "controller": "controllers/Pop"}, {"class": "SelfDestroy"}]})"}});
    // Capturing starts before the template is loaded, so warnings from loading the clip and
    // controller would fail the test as well.
    LogCapture log;
    const Ref<SceneObject> popup(Spawn(data.Assets().LoadTemplate("templates/Popup")));
    // The event at 0.25 s falls on frame 15. The checks come after frames 14 and 16, which leaves
    // one frame of slack on either side.
    Step(14);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->ActiveSelf());
    Step(2);
    if (call.gone) {
        EXPECT_FALSE(popup);
    } else {
        ASSERT_TRUE(popup);
        EXPECT_FALSE(popup->ActiveSelf());
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Methods, SelfDestroyClipTest,
                         ::testing::Values(ClipCall{"SelfDestroy.DestroyNow", "", true},
                                           ClipCall{"SceneObject.Destroy", "", true},
                                           ClipCall{"SceneObject.SetActive", "false", false}),
                         [](const ::testing::TestParamInfo<ClipCall>& info) {
                             std::string name = info.param.function;
                             // Test names may hold only letters, digits and underscores, so the
                             // dot goes: "SceneObject.Destroy" becomes "SceneObjectDestroy".
                             name.erase(name.find('.'), 1);
                             return name;
                         });

// A close button whose listeners hide its panel and end the popup it sits on.
TEST_F(SelfDestroyTest, AListenerActsOnTheObjectItNames) {
    data.Write("templates/Popup.json", R"({"name": "Popup", "children": [
        {"name": "Panel"},
        {"name": "Close", "components": [{"class": "Button", "onClick": [
            {"target": "/Panel", "method": "SceneObject.SetActive", "argument": false},
            {"target": "/", "method": "SceneObject.Destroy"}]}]}]})");
    SceneObject& popup = Spawn(data.Assets().LoadTemplate("templates/Popup"));
    const Ref<SceneObject> root(popup);
    // This reference stays usable after the click because Destroy only marks the popup; the
    // objects go during the next step.
    SceneObject& panel = popup.Child(0);
    popup.Child(1).Get<ui::Button>()->Click();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(popup.IsDestroying());
    Step(1);
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace engine::fixtures
