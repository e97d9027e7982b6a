/*
 * Checks the colour blink for images on a canvas, where the tint is written into the image's own
 * colour. An idle trigger records the images under the target, and the end or a Kill restores
 * them. The target can also change at run time: TriggerOn keeps the record when it is given the
 * same object and starts a new one for another. The blink's duration is part of the spawned
 * template, because the timing tests choose it for each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BlinkFxUi.h"
#include "tests/game/ui/BlinkFixture.h"

namespace Kelvo::Rankbrawl {
namespace {

using engine::Color;
using engine::ui::Image;

// These repeat the colours in the template below. All five differ from one another and from the
// red tint, so a restore that mixed up two images would show.
constexpr Color kIcon{0, 0, 1, 1};
constexpr Color kFrame{0, 1, 0, 1};
constexpr Color kGem{1, 1, 0, 1};
constexpr Color kHidden{0.5f, 0.5f, 0.5f, 1};
constexpr Color kBadge{1, 1, 1, 1};

// The blink's target is Icon: its Frame is excluded but the Gem on the frame is not, Hidden
// is inactive, and the Badge lies outside the target. A signal retargets the blink to the Badge.
std::string Hud(float duration) {
    // The duration is spliced in between two raw strings; to_string writes it in fixed notation,
    // so 0.11 arrives as 0.110000.
    return R"({
  "name": "Hud",
  "components": [{"class": "Canvas"},
                 {"class": "BlinkFxUi", "target": "./Icon", "color": [1, 0, 0, 1], "duration": )" +
           std::to_string(duration) + R"(}],
  "children": [
    {"name": "Icon", "components": [{"class": "RectTransform"},
                                    {"class": "Image", "color": [0, 0, 1, 1]}],
     "children": [
       {"name": "Frame", "components": [{"class": "RectTransform"},
          {"class": "Image", "color": [0, 1, 0, 1]}, {"class": "BlinkFxExclude"}],
        "children": [{"name": "Gem", "components": [{"class": "RectTransform"},
                       {"class": "Image", "color": [1, 1, 0, 1]}]}]},
       {"name": "Hidden", "active": false, "components": [{"class": "RectTransform"},
          {"class": "Image", "color": [0.5, 0.5, 0.5, 1]}]}]},
    {"name": "Badge", "components": [{"class": "RectTransform"},
                                     {"class": "Image", "color": [1, 1, 1, 1]}]},
    {"name": "ShowBadge", "components": [{"class": "TestBlinkSignal", "onHit": [
       {"target": "/", "method": "BlinkFxUi.TriggerOn", "argument": "/Badge"}]}]}
  ]
})";
}

class BlinkFxUiTest : public testing::BlinkTest {
protected:
    // Kept apart from SetUp so that the timing fixture can pass its own duration. The assertion
    // returns from this function only, but SetUp ends with the call, and googletest skips the test
    // body after a fatal failure there.
    void SpawnHud(float duration) {
        hud = &SpawnTemplate("Hud", Hud(duration));
        blink = hud->Get<BlinkFxUi>();
        ASSERT_NE(blink, nullptr);
        Step(3);
    }
    void SetUp() override { SpawnHud(0.5f); }

    // Gives the live image, so tests also set colours through it.
    Image& ImageOf(const char* path) const { return *Part(*hud, path).Get<Image>(); }
    Color ColorOf(const char* path) const { return ImageOf(path).color; }
    void ExpectRealColors() const {
        EXPECT_EQ(ColorOf("Icon"), kIcon);
        EXPECT_EQ(ColorOf("Icon/Frame"), kFrame);
        EXPECT_EQ(ColorOf("Icon/Frame/Gem"), kGem);
        EXPECT_EQ(ColorOf("Icon/Hidden"), kHidden);
        EXPECT_EQ(ColorOf("Badge"), kBadge);
    }

    engine::SceneObject* hud = nullptr;
    BlinkFxUi* blink = nullptr;
};

TEST_F(BlinkFxUiTest, TintsTheTargetsImagesButThoseOnAnExcludedObject) {
    blink->Trigger();
    EXPECT_TRUE(blink->Active());
    EXPECT_EQ(ColorOf("Icon"), kBlink);
    EXPECT_EQ(ColorOf("Icon/Frame"), kFrame);
    EXPECT_EQ(ColorOf("Icon/Frame/Gem"), kBlink);
    EXPECT_EQ(ColorOf("Icon/Hidden"), kBlink);
    EXPECT_EQ(ColorOf("Badge"), kBadge);
    Step(31);
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();
}

TEST_F(BlinkFxUiTest, ASecondTriggerDuringABlinkEndsOnTheRealColours) {
    blink->Trigger();
    Step(20);
    // Passes the template's own 0.5 again, this time as an argument. The restart at frame 20 runs
    // to about frame 50, so frame 45 still shows the tint and frame 51 the real colours.
    blink->Trigger(0.5f);
    Step(25);
    EXPECT_EQ(ColorOf("Icon"), kBlink);
    Step(6);
    ExpectRealColors();
}

TEST_F(BlinkFxUiTest, ImagesJoiningDuringABlinkAreRecordedByTheNextIdleTrigger) {
    blink->Trigger();
    engine::SceneObject& star = engine::SceneObject::Create("Star", &Part(*hud, "Icon"));
    star.Add<engine::ui::RectTransform>();
    star.Add<Image>().color = kGem;
    blink->Trigger();
    EXPECT_EQ(ColorOf("Icon/Star"), kGem) << "the restart records nothing";
    Step(31);
    blink->Trigger();
    EXPECT_EQ(ColorOf("Icon/Star"), kBlink);
    Step(31);
    EXPECT_EQ(ColorOf("Icon/Star"), kGem);
}

TEST_F(BlinkFxUiTest, TriggerOnTheSameObjectKeepsTheRecordedColours) {
    blink->Trigger();
    Step(31);
    ImageOf("Icon").color = Color::Cyan();
    // Icon is the target already, and its RectTransform counts as the same object. The record of
    // the first trigger therefore stays, and the cyan set since then is not taken up.
    blink->TriggerOn(Part(*hud, "Icon").Get<engine::ui::RectTransform>());
    EXPECT_EQ(ColorOf("Icon"), kBlink);
    Step(31);
    EXPECT_EQ(ColorOf("Icon"), kIcon) << "the colour recorded first";
}

TEST_F(BlinkFxUiTest, TriggerOnAnotherObjectRecordsItsImagesInstead) {
    blink->Trigger();
    Step(31);
    // Badge has not been recorded before, so the cyan it has at the trigger becomes its recorded
    // colour and is what the blink ends on, unlike the cyan given to Icon in the test above.
    ImageOf("Badge").color = Color::Cyan();
    blink->TriggerOn(&ImageOf("Badge"));
    EXPECT_EQ(ColorOf("Badge"), kBlink);
    EXPECT_EQ(ColorOf("Icon"), kIcon) << "forgotten with the old target";
    Step(31);
    EXPECT_EQ(ColorOf("Badge"), Color::Cyan());
    blink->Kill();
    EXPECT_EQ(ColorOf("Icon"), kIcon);
}

// The binding names its argument by a path in the template. No trigger on Icon comes first, so
// this also covers a change of target before anything was recorded.
TEST_F(BlinkFxUiTest, SceneBoundTriggerOnTakesTheObjectItNames) {
    Part(*hud, "ShowBadge").Get<testing::BlinkSignal>()->onHit.Invoke();
    EXPECT_TRUE(blink->Active());
    EXPECT_EQ(ColorOf("Badge"), kBlink);
    EXPECT_EQ(ColorOf("Icon"), kIcon);
}

TEST_F(BlinkFxUiTest, KillRestoresTheRecordedColoursRunningOrNot) {
    // Nothing is recorded at this point, so the images keep the colours of the template.
    blink->Kill();
    ExpectRealColors();
    blink->Trigger();
    blink->Kill();
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();
    // Set while the blink is idle; the Kill after it still writes the recorded blue over it.
    ImageOf("Icon").color = Color::Cyan();
    blink->Kill();
    EXPECT_EQ(ColorOf("Icon"), kIcon);
}

TEST_F(BlinkFxUiTest, AnImageDestroyedAfterItWasRecordedIsSkipped) {
    blink->Trigger();
    DestroyAndStep(Part(*hud, "Icon/Frame"));
    Step(31);
    // A further trigger and Kill follow the loss of the Frame, so both tinting and restoring are
    // seen to work on what is left.
    blink->Trigger();
    EXPECT_EQ(ColorOf("Icon"), kBlink);
    blink->Kill();
    EXPECT_EQ(ColorOf("Icon"), kIcon);
}

class BlinkFxUiTimingTest : public BlinkFxUiTest,
                            public ::testing::WithParamInterface<testing::TimingCase> {
protected:
    // Replaces the base SetUp, so only one HUD is spawned. The duration reaches the blink through
    // its template field, whereas the renderer tests pass it to the trigger.
    void SetUp() override { SpawnHud(GetParam().duration); }
};

TEST_P(BlinkFxUiTimingTest, ShowsTheBlinkLookInEvenPhasesAndEndsOnTheStandardLook) {
    const testing::TimingCase& timing = GetParam();
    engine::Time::SetTimeScale(timing.timeScale);
    if (timing.loops < 0) {
        blink->Trigger();
    } else {
        // Names the target the blink already has, so the loop count is the only thing this call
        // changes.
        blink->TriggerOnWithLoops(&ImageOf("Icon"), timing.loops);
    }
    auto look = [this] {
        const Color icon = ColorOf("Icon");
        return icon == kBlink ? 'B' : icon == kIcon ? 'S' : '?';
    };
    ExpectTiming(timing, look, [this] { return blink->Active(); });
    ExpectRealColors();
}

INSTANTIATE_TEST_SUITE_P(Triggers, BlinkFxUiTimingTest, ::testing::ValuesIn(testing::kTimingCases),
                         testing::TimingCaseName);

}  // namespace
}  // namespace Kelvo::Rankbrawl
