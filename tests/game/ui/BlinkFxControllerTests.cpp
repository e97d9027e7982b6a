/*
 * Checks that a report to the controller stores the given blink and kills the one stored before it
 * if that is still running. Starting a blink is a separate step, since a report triggers nothing.
 * The fixture spawns two soldiers, a controller and a signal for each soldier. Tests either call
 * the controller directly, to reach a chosen stored state, or invoke a signal and go through the
 * bindings of the scene.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/MeshRenderer.h"
#include "game/ui/BlinkFxColor.h"
#include "game/ui/BlinkFxController.h"
#include "tests/game/ui/BlinkFixture.h"

namespace Kelvo::Rankbrawl {
namespace {

using engine::Color;

// Two soldiers with a colour blink each, a controller, and one signal per soldier that
// triggers its blink and reports it to the controller, as a scene binds them.
const char* kSquad = R"({
  "name": "Squad",
  "children": [
    {"name": "A", "components": [{"class": "MeshRenderer"},
       {"class": "BlinkFxColor", "target": ".", "duration": 0.5, "color": [1, 0, 0, 1]}]},
    {"name": "B", "components": [{"class": "MeshRenderer"},
       {"class": "BlinkFxColor", "target": ".", "duration": 0.5, "color": [1, 0, 0, 1]}]},
    {"name": "Controller", "components": [{"class": "BlinkFxController"}]},
    {"name": "HitA", "components": [{"class": "TestBlinkSignal", "onHit": [
       {"target": "/A", "method": "BlinkFxBase.Trigger"},
       {"target": "/Controller", "method": "BlinkFxController.OnBlinkTriggered",
        "argument": "/A"}]}]},
    {"name": "HitB", "components": [{"class": "TestBlinkSignal", "onHit": [
       {"target": "/B", "method": "BlinkFxBase.Trigger"},
       {"target": "/Controller", "method": "BlinkFxController.OnBlinkTriggered",
        "argument": "/B"}]}]}
  ]
})";

class BlinkFxControllerTest : public testing::BlinkTest {
protected:
    void SetUp() override {
        squad = &SpawnTemplate("Squad", kSquad);
        a = Part(*squad, "A").Get<BlinkFxColor>();
        b = Part(*squad, "B").Get<BlinkFxColor>();
        controller = Part(*squad, "Controller").Get<BlinkFxController>();
        ASSERT_TRUE(a && b && controller);
        Step();
    }
    // The soldiers' renderers name no materials, so the tests expect white as their real colour.
    Color ColorOf(const char* path) const {
        return Part(*squad, path).Get<engine::MeshRenderer>()->DrawnMaterial().color;
    }
    // Goes through the template's bindings, so a wrong path or method name there fails a test,
    // which direct calls would not notice.
    void Hit(const char* signal) const {
        Part(*squad, signal).Get<testing::BlinkSignal>()->onHit.Invoke();
    }

    engine::SceneObject* squad = nullptr;
    // Once a test destroys a soldier, the pointer to its blink must not be used again.
    BlinkFxColor* a = nullptr;
    BlinkFxColor* b = nullptr;
    BlinkFxController* controller = nullptr;
};

// What the controller holds when the report under test arrives. The values index the text table in
// PrintTo, so a new value or another order needs the same change there.
enum class Stored { Nothing, OtherIdle, OtherRunning, SameRunning };

struct ReportCase {
    // Becomes the suffix of the test's name, so it has to be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    Stored stored;
    /// Whether the report kills the blink stored before it.
    bool killsStored;
};

// Found by googletest through argument-dependent lookup, since it shares a namespace with
// ReportCase; a failing case then prints as words and not as raw bytes.
void PrintTo(const ReportCase& c, std::ostream* out) {
    const char* stored[] = {"nothing", "another blink, idle", "another blink, running",
                            "the same blink, running"};
    *out << c.name << ": stored " << stored[static_cast<int>(c.stored)] << ", "
         << (c.killsStored ? "kills it" : "does not kill it");
}

class BlinkFxControllerReportTest : public BlinkFxControllerTest,
                                    public ::testing::WithParamInterface<ReportCase> {};

TEST_P(BlinkFxControllerReportTest, KillsTheStoredBlinkOnlyWhileItRuns) {
    const ReportCase& report = GetParam();
    // In the SameRunning case the stored blink is the very one reported below. With Nothing stored
    // the pointer is set but not used.
    BlinkFxColor* stored = report.stored == Stored::SameRunning ? a : b;
    if (report.stored != Stored::Nothing) {
        stored->Trigger();
        controller->OnBlinkTriggered(stored);
        if (report.stored == Stored::OtherIdle) {
            Step(31);
            // A colour set since the blink ended: a Kill would put the recorded one back.
            Part(*squad, "B").Get<engine::MeshRenderer>()->GetMaterial().color = Color::Green();
        }
    }
    // The blink a runs at this point only in the SameRunning case. Finding it inactive afterwards
    // therefore shows two things: a report starts nothing, and a running blink is killed even when
    // it is the one being reported.
    controller->OnBlinkTriggered(a);

    EXPECT_EQ(controller->activeFx.Get(), a);
    EXPECT_FALSE(a->Active()) << "a report never triggers";
    if (report.killsStored) {
        EXPECT_FALSE(stored->Active());
        // White shows that the kill restored the colour and did not merely stop the blink.
        EXPECT_EQ(ColorOf(stored == a ? "A" : "B"), Color::White());
    } else if (report.stored == Stored::OtherIdle) {
        EXPECT_EQ(ColorOf("B"), Color::Green()) << "an idle blink is not killed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, BlinkFxControllerReportTest,
    ::testing::Values(ReportCase{"NothingStored", Stored::Nothing, false},
                      ReportCase{"AnotherBlinkIdle", Stored::OtherIdle, false},
                      ReportCase{"AnotherBlinkRunning", Stored::OtherRunning, true},
                      ReportCase{"TheSameBlinkRunning", Stored::SameRunning, true}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST_F(BlinkFxControllerTest, SceneBoundReportsKeepOneBlinkRunning) {
    Hit("HitA");
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(controller->activeFx.Get(), a);
    // Five frames are well inside the 0.5 blink, so it is the report of B that stops A and not A's
    // own end.
    Step(5);
    Hit("HitB");
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(ColorOf("A"), Color::White());
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(ColorOf("B"), kBlink);
    EXPECT_EQ(controller->activeFx.Get(), b);
}

// The controller's reference outlives the blink it was given. The second report has to notice that
// before asking whether the stored blink runs, or it would reach into a destroyed component.
TEST_F(BlinkFxControllerTest, AStoredBlinkThatWasDestroyedIsLeftAlone) {
    a->Trigger();
    controller->OnBlinkTriggered(a);
    DestroyAndStep(Part(*squad, "A"));
    controller->OnBlinkTriggered(b);
    EXPECT_EQ(controller->activeFx.Get(), b);
}

}  // namespace
}  // namespace Kelvo::Rankbrawl
