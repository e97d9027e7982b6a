/*
 * Drives a colour blink on a spawned soldier through real frames and reads back the colour its
 * renderers draw with. A trigger made while idle records the renderers under the target and tints
 * them, later frames move the blink through its phases, and the end or a Kill puts the recorded
 * colours back. The fixture writes the materials and spawns the template before a test starts.
 * Tests that trigger repeatedly separate a restart, which records nothing, from an idle trigger,
 * which picks up new renderers but keeps the first colour of known ones.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/BlinkFxColor.h"
#include "tests/game/ui/BlinkFixture.h"

namespace Kelvo::Rankbrawl {
namespace {

using engine::Color;

// These mirror the colours in the material files that SetUp writes, so both places have to change
// together.
constexpr Color kSkin{0.8f, 0.6f, 0.4f, 1};
constexpr Color kSteel{0.5f, 0.5f, 0.6f, 1};
constexpr Color kCloth{0.2f, 0.3f, 0.9f, 1};

// The blink's target is Body: its Helmet is excluded but the Plume on the helmet is not, the
// Pack is stowed on an inactive object, and the Shadow lies outside the target. Body and Shadow
// share one material. The hitter ticks before the blink.
const char* kSoldier = R"({
  "name": "Soldier",
  "components": [{"class": "TestBlinkHitter", "hitBlink": "."},
                 {"class": "BlinkFxColor", "target": "./Body", "duration": 0.5,
                  "color": [1, 0, 0, 1]}],
  "children": [
    {"name": "Body", "components": [{"class": "MeshRenderer", "materials": ["materials/Skin"]}],
     "children": [
       {"name": "Helmet", "components": [{"class": "MeshRenderer", "materials": ["materials/Steel"]},
                                         {"class": "BlinkFxExclude"}],
        "children": [{"name": "Plume",
                      "components": [{"class": "MeshRenderer", "materials": ["materials/Cloth"]}]}]},
       {"name": "Pack", "active": false,
        "components": [{"class": "MeshRenderer", "materials": ["materials/Cloth"]}]}]},
    {"name": "Shadow", "components": [{"class": "MeshRenderer", "materials": ["materials/Skin"]}]}
  ]
})";

class BlinkFxColorTest : public testing::BlinkTest {
protected:
    void SetUp() override {
        data.WriteAll(
            {{"materials/Skin.json", R"({"class": "Material", "color": [0.8, 0.6, 0.4, 1]})"},
             {"materials/Steel.json", R"({"class": "Material", "color": [0.5, 0.5, 0.6, 1]})"},
             {"materials/Cloth.json", R"({"class": "Material", "color": [0.2, 0.3, 0.9, 1]})"}});
        soldier = &SpawnTemplate("Soldier", kSoldier);
        blink = soldier->Get<BlinkFxColor>();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null blink.
        ASSERT_NE(blink, nullptr);
        Step(3);
    }
    // Reads the drawn material and not the shared one, so it sees a renderer's own tint. Static,
    // with the soldier passed in, so that a test can compare two soldiers. The path must lead to
    // an object with a MeshRenderer.
    static Color ColorOf(const engine::SceneObject& soldier, const char* path) {
        return Part(soldier, path).Get<engine::MeshRenderer>()->DrawnMaterial().color;
    }
    Color ColorOf(const char* path) const { return ColorOf(*soldier, path); }
    // Takes in the excluded Helmet and the outside Shadow too, so a restore that wrote to the
    // wrong renderer would show.
    void ExpectRealColors() const {
        EXPECT_EQ(ColorOf("Body"), kSkin);
        EXPECT_EQ(ColorOf("Body/Helmet"), kSteel);
        EXPECT_EQ(ColorOf("Body/Helmet/Plume"), kCloth);
        EXPECT_EQ(ColorOf("Body/Pack"), kCloth);
        EXPECT_EQ(ColorOf("Shadow"), kSkin);
    }
    // Reduces the Body's colour to one letter for ExpectTiming. A colour that is neither look,
    // such as a half-blended tint, becomes '?' and so cannot pass for one.
    char BodyLook() const {
        const Color body = ColorOf("Body");
        return body == kBlink ? 'B' : body == kSkin ? 'S' : '?';
    }

    engine::SceneObject* soldier = nullptr;
    BlinkFxColor* blink = nullptr;
};

TEST_F(BlinkFxColorTest, TintsTheTargetsRenderersButThoseOnAnExcludedObject) {
    EXPECT_FLOAT_EQ(blink->Duration(), 0.5f);
    blink->Trigger();
    EXPECT_TRUE(blink->Active());
    EXPECT_EQ(ColorOf("Body"), kBlink);
    EXPECT_EQ(ColorOf("Body/Helmet"), kSteel) << "its own object carries the exclusion";
    EXPECT_EQ(ColorOf("Body/Helmet/Plume"), kBlink) << "the exclusion does not reach children";
    EXPECT_EQ(ColorOf("Body/Pack"), kBlink) << "inactive objects are recorded too";
    EXPECT_EQ(ColorOf("Shadow"), kSkin) << "outside the target";
    // With frames of a sixtieth of a second, 0.5 lasts 30 of them; the 31st is past the end
    // whichever way floats round at the boundary.
    Step(31);
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();
}

// The first blink would end at frame 30, the restarted one at about 50, so the checks at 45 and 51
// fall on either side of the new end. A restart that recorded again would store the tint as the
// real colour and fail the last check.
TEST_F(BlinkFxColorTest, ASecondTriggerDuringABlinkRestartsItAndEndsOnTheRealColours) {
    blink->Trigger();
    Step(20);
    blink->Trigger();
    Step(25);
    EXPECT_TRUE(blink->Active()) << "restarted: 45 frames after the first trigger";
    EXPECT_EQ(ColorOf("Body"), kBlink);
    Step(6);
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();
}

TEST_F(BlinkFxColorTest, TintingOneSoldierNeverTintsAnotherSharingItsMaterials) {
    engine::SceneObject& other = engine::Spawn(data.Assets().LoadTemplate("templates/Soldier"));
    blink->Trigger();
    EXPECT_EQ(ColorOf("Body"), kBlink);
    EXPECT_EQ(ColorOf(other, "Body"), kSkin);
    EXPECT_EQ(ColorOf("Shadow"), kSkin) << "same material, same soldier, outside the target";
    // The asset is checked besides the drawn colours, because a tint written into it would reach
    // other renderers that use it.
    EXPECT_EQ(Part(other, "Body").Get<engine::MeshRenderer>()->SharedMaterial()->color, kSkin)
        << "the shared asset keeps its colour";
}

TEST_F(BlinkFxColorTest, KillRestoresTheRecordedColoursRunningOrNot) {
    // Nothing recorded yet: nothing changes.
    blink->Kill();
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();

    // Killed in the same frame as the trigger, so the restore does not wait for a frame update.
    blink->Trigger();
    blink->Kill();
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();

    // Idle, with a colour set since: Kill puts back what was recorded.
    Part(*soldier, "Body").Get<engine::MeshRenderer>()->GetMaterial().color = Color::Green();
    blink->Kill();
    EXPECT_EQ(ColorOf("Body"), kSkin);
}

// Green is set between two blinks, when the Body is already in the record. The second trigger must
// not replace that entry, so the blink ends on skin and the green is lost.
TEST_F(BlinkFxColorTest, ARendererKeepsTheColourRecordedFirst) {
    blink->Trigger();
    Step(31);
    Part(*soldier, "Body").Get<engine::MeshRenderer>()->GetMaterial().color = Color::Green();
    blink->Trigger();
    EXPECT_EQ(ColorOf("Body"), kBlink);
    Step(31);
    EXPECT_EQ(ColorOf("Body"), kSkin);
}

TEST_F(BlinkFxColorTest, ATriggerOfNoLengthFromAnEarlierTickEndsAtTheNextFrame) {
    // The hit comes from the hitter's tick, ahead of the blink's own tick in the same frame. No
    // time has passed by then, which does not yet count as past a length of zero, so the tint
    // lasts until the following frame.
    soldier->Get<testing::BlinkHitter>()->hit = [](BlinkFxBase& hit) { hit.Trigger(0.11f, 0); };
    Step();
    EXPECT_TRUE(blink->Active()) << "its own frame has not passed the start";
    EXPECT_EQ(ColorOf("Body"), kBlink);
    Step();
    EXPECT_FALSE(blink->Active());
    ExpectRealColors();
}

// Cape is missed by the first trigger, which came before it, and by the restart. The trigger after
// 31 frames finds the blink idle and takes it up, and from then on it is tinted and restored like
// the rest.
TEST_F(BlinkFxColorTest, RenderersJoiningDuringABlinkAreRecordedByTheNextIdleTrigger) {
    blink->Trigger();
    engine::SceneObject& cape = engine::SceneObject::Create("Cape", &Part(*soldier, "Body"));
    cape.Add<engine::MeshRenderer>().GetMaterial().color = kCloth;
    blink->Trigger();
    EXPECT_EQ(ColorOf("Body/Cape"), kCloth) << "the restart records nothing";
    Step(31);
    blink->Trigger();
    EXPECT_EQ(ColorOf("Body/Cape"), kBlink);
    Step(31);
    EXPECT_EQ(ColorOf("Body/Cape"), kCloth);
}

TEST_F(BlinkFxColorTest, ARendererDestroyedAfterItWasRecordedIsSkipped) {
    blink->Trigger();
    DestroyAndStep(Part(*soldier, "Body/Helmet"));
    Step(31);
    EXPECT_FALSE(blink->Active());
    blink->Trigger();
    EXPECT_EQ(ColorOf("Body"), kBlink);
    // Body and Pack are both checked after this, so an entry gone missing cannot cut the restore
    // short unnoticed.
    blink->Kill();
    EXPECT_EQ(ColorOf("Body"), kSkin);
    EXPECT_EQ(ColorOf("Body/Pack"), kCloth);
}

TEST_F(BlinkFxColorTest, LoopingOnceSetStaysSetWithTheLastLoopCount) {
    blink->Trigger(0.11f, 3);
    Step(31);
    // Reuses the 0.11 and the three phases passed before. In sixtieths of a second a phase is 6.6
    // frames: frame 7 lies in the second phase, frame 14 in the third, and frame 20 is past the
    // end at 19.8.
    blink->Trigger();
    Step(7);
    EXPECT_EQ(ColorOf("Body"), kSkin) << "the second phase of three";
    Step(7);
    EXPECT_EQ(ColorOf("Body"), kBlink) << "the third";
    EXPECT_TRUE(blink->Active());
    Step(6);
    EXPECT_FALSE(blink->Active());
}

// Runs the timing table that the BlinkFxUi tests use as well, which holds both kinds of blink to
// the same phases.
class BlinkFxColorTimingTest : public BlinkFxColorTest,
                               public ::testing::WithParamInterface<testing::TimingCase> {};

TEST_P(BlinkFxColorTimingTest, ShowsTheBlinkLookInEvenPhasesAndEndsOnTheStandardLook) {
    const testing::TimingCase& timing = GetParam();
    engine::Time::SetTimeScale(timing.timeScale);
    // A negative count means that the case passes no loop count. Zero is different: it is passed
    // on as an explicit count.
    if (timing.loops < 0) {
        blink->Trigger(timing.duration);
    } else {
        blink->Trigger(timing.duration, timing.loops);
    }
    EXPECT_FLOAT_EQ(blink->Duration(), timing.duration);
    ExpectTiming(
        timing, [this] { return BodyLook(); }, [this] { return blink->Active(); });
    ExpectRealColors();
}

INSTANTIATE_TEST_SUITE_P(Triggers, BlinkFxColorTimingTest,
                         ::testing::ValuesIn(testing::kTimingCases), testing::TimingCaseName);

}  // namespace
}  // namespace Kelvo::Rankbrawl
