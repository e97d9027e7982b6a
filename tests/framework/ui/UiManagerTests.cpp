/*
 * Drives the UI manager with small JSON screens and checks which are built, shown, reused and
 * drawn, and in what order. MakeManager spawns a root and steps the engine once, so the manager
 * has started before a test asks it for screens. A test then shows panels, of which one is current
 * at a time, and overlays, which stack, and looks at active flags, sibling order, log lines or the
 * red channels in the draw list. The asset database pointer, screen size and manager instance are
 * global, which is why the fixture sets and resets the first two around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/events/Delegate.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDrawList.h"
#include "framework/ui/UiManager.h"
#include "tests/engine/data/DataFixture.h"

/// Never in the list: its error names a class without a namespace.
class UnlistedScreen : public Kelvo::Base::BasePanel {};

namespace Kelvo::Base {

/// Never in the list: its error names the namespaces.
class UnlistedOverlay : public BasePanel {};

namespace {

/// Counts its shows and hides.
class TestPanel : public BasePanel {
public:
    // Both counters move after the base call, so they record calls that reached this object,
    // whether or not its active state changed.
    int shows = 0;
    int hides = 0;
    void Show() override {
        BasePanel::Show();
        ++shows;
    }
    void Hide() override {
        BasePanel::Hide();
        ++hides;
    }
};

// Adds nothing; it exists so that lookups by exact class can be told apart from lookups that
// accept a subclass.
class DerivedPanel : public TestPanel {};
// Nothing in the class marks it as an overlay. Whether a screen is a panel or an overlay depends
// on the call that shows it.
class TestOverlay : public BasePanel {};
class SecondOverlay : public BasePanel {};

/// Listens to its button only while shown, as a panel with a button of its own does.
class ListeningPanel : public BasePanel {
public:
    // Filled from the "button" field of the template, where "./Button" names a child of the
    // screen's own object.
    engine::Ref<engine::ui::Button> button;
    int clicks = 0;

    void Fields(engine::FieldVisitor& v) override {
        BasePanel::Fields(v);
        // Runs after the base fields; without this line the reference would stay empty and Show
        // would dereference null.
        v.Field("button", button);
    }
    void Show() override {
        BasePanel::Show();
        // Each Show adds a listener without looking for an earlier one, so two Shows with no Hide
        // between them would count every click twice.
        button->onClick.AddListener(Handler());
    }
    void Hide() override {
        BasePanel::Hide();
        button->onClick.RemoveListener(Handler());
    }
    void ClickedHandler() { ++clicks; }

private:
    // Builds a fresh delegate on each call. Delegates bound to the same method and object compare
    // equal, so Hide can remove what Show added without storing an id.
    engine::Delegate<void()> Handler() {
        return engine::Delegate<void()>::Bind<&ListeningPanel::ClickedHandler>(this);
    }
};

/// Anything that is not a screen.
class NotAScreen : public engine::Component {};

// These names are what the "class" entries in the JSON below refer to, so a rename has to be made
// in both places.
RB_REGISTER_COMPONENT(TestPanel, "UiTestPanel");
RB_REGISTER_COMPONENT(DerivedPanel, "UiTestDerivedPanel");
RB_REGISTER_COMPONENT(TestOverlay, "UiTestOverlay");
RB_REGISTER_COMPONENT(SecondOverlay, "UiTestSecondOverlay");
RB_REGISTER_COMPONENT(ListeningPanel, "UiTestListeningPanel");
RB_REGISTER_COMPONENT(NotAScreen, "UiTestNotAScreen");

/// A full-canvas screen whose image's red channel, in tenths, tells it apart in the draw list.
std::string Screen(const std::string& name, const std::string& screenClass, int red,
                   const std::string& extra = "") {
    // The root starts inactive and carries a position and rotation that the manager is expected to
    // override, so a screen left at its template's place is easy to spot. A red of 3 is written as
    // 0.300000 and read back as 3 by Drawn. A non-empty `extra` is appended inside the screen
    // component's object, so it must begin with a comma, and it also adds the child Button that
    // the reference points to.
    return R"({"name": ")" + name + R"(", "active": false,
      "transform": {"position": [5, 5, 5], "rotation": [30, 0, 0]},
      "components": [
        {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"class": "Image", "color": [)" +
           std::to_string(red / 10.0) + R"(, 0, 0, 1]},
        {"class": ")" +
           screenClass + "\"" + extra + R"(}]
      )" + (extra.empty() ? "" : R"(, "children": [{"name": "Button", "components": [
        {"class": "RectTransform"}, {"class": "Button"}]}])") +
           "}";
}

// Reds 1 to 5 identify the screens in the draw order tests. The root has its own position and a
// quarter turn about y, so a child's local and world placement differ. Both scenes use the same
// root template, which lets a scene load bring in a second manager; the other name, "UI 2", tells
// the two apart.
const std::map<std::string, std::string> kFiles = {
    {"templates/ui/TestPanel.json", Screen("TestPanel", "UiTestPanel", 1)},
    {"templates/ui/DerivedPanel.json", Screen("DerivedPanel", "UiTestDerivedPanel", 2)},
    {"templates/ui/TestOverlay.json", Screen("TestOverlay", "UiTestOverlay", 3)},
    {"templates/ui/SecondOverlay.json", Screen("SecondOverlay", "UiTestSecondOverlay", 4)},
    {"templates/ui/ListeningPanel.json",
     Screen("ListeningPanel", "UiTestListeningPanel", 5, R"(, "button": "./Button")")},
    {"ui/Elements.json", R"({"class": "UiElementsCollection", "panels": [
        {"template": "templates/ui/TestPanel"}, {"template": "templates/ui/DerivedPanel"},
        {"template": "templates/ui/TestOverlay"}, {"template": "templates/ui/SecondOverlay"},
        {"template": "templates/ui/ListeningPanel"}]})"},
    {"templates/ui/UiRoot.json", R"({"name": "UI",
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
        "components": [{"class": "RectTransform"}, {"class": "Canvas"},
                       {"class": "UiManager", "uiElements": "ui/Elements"}]})"},
    {"scenes/Menu.json", R"({"roots": [{"template": "templates/ui/UiRoot"}, {"name": "Ground"}]})"},
    {"scenes/Level.json", R"({"roots": [{"template": "templates/ui/UiRoot", "name": "UI 2"},
                                        {"name": "Hills"}]})"},
};

class UiManagerTest : public ::testing::Test {
protected:
    UiManagerTest() {
        // Set before any manager starts, because the manager takes its canvas size once at that
        // moment.
        engine::Screen::SetSize(540, 960);
        data.WriteAll(kFiles);
        engine::AssetDatabase::SetCurrent(&data.Assets());
    }
    ~UiManagerTest() override {
        // The destructor body runs before `data` is destroyed, so the global pointer is cleared
        // while the database still exists. The size is reset because a test may have changed it.
        engine::AssetDatabase::SetCurrent(nullptr);
        engine::Screen::SetSize(540, 960);
    }

    /// Spawns a UI root holding a manager over `collection`, and starts it.
    UiManager& MakeManager(const std::string& collection = "ui/Elements") {
        // Any other value is pasted into the JSON as it is, so a path needs its own quotes, as in
        // "\"ui/Bad\"", while null goes without. The default is compared as plain text and selects
        // the root already written by the constructor.
        if (collection != "ui/Elements") {
            data.Write("templates/ui/OtherRoot.json", R"({"name": "UI",
                "components": [{"class": "Canvas"}, {"class": "UiManager", "uiElements": )" +
                                                          collection + "}]}");
        }
        const char* root =
            collection == "ui/Elements" ? "templates/ui/UiRoot" : "templates/ui/OtherRoot";
        engine::Spawn(data.Assets().LoadTemplate(root));
        // The manager becomes usable when it starts, which happens during this step; its start-up
        // log lines appear here too, so a test that wants them must open its capture before
        // calling MakeManager.
        Step();
        UiManager* manager = UiManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    void Step() { data.GetEngine().Step(); }

    /// The red channels, in tenths, of the plain quads drawn in the next frame.
    std::vector<int> Drawn() {
        // Steps a frame first, so callers see the result of their latest show or hide without
        // stepping themselves.
        Step();
        std::vector<int> reds;
        for (const engine::ui::UiQuad& quad : engine::ui::UiDrawList::Current().Quads()) {
            // The list runs from back to front, so the last red is on top. Rounding is needed
            // because a channel such as 0.3 is not exact in a float and truncation could turn 3
            // into 2.
            if (quad.texture == engine::ui::UiDrawList::kPlainTexture)
                reds.push_back(static_cast<int>(std::lround(quad.color.r * 10)));
        }
        return reds;
    }

    // Owns the engine and the assets, so everything spawned in a test lives no longer than the
    // fixture.
    engine::fixtures::DataFixture data;
};

TEST_F(UiManagerTest, AScreenIsBuiltOnFirstRequestOnTheManagerAndReused) {
    UiManager& ui = MakeManager();
    EXPECT_EQ(ui.Owner().ChildCount(), 0u) << "nothing is built before it is asked for";

    TestPanel* panel = ui.ShowPanel<TestPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_EQ(panel->Owner().Parent(), &ui.Owner());
    const engine::Transform& placed = panel->GetTransform();
    // The template says (5, 5, 5) and 30 degrees about x. The manager's own position wins, the
    // local rotation is reset, and the world rotation is therefore the manager's 90 degrees about
    // y.
    EXPECT_EQ(placed.Position(), engine::Vector3(1, 2, 3)) << "at the manager, not the template";
    EXPECT_EQ(placed.LocalRotation(), engine::Quaternion::Identity());
    EXPECT_EQ(placed.Rotation(), ui.GetTransform().Rotation());

    ui.HidePanel();
    EXPECT_FALSE(panel->Owner().ActiveSelf());
    EXPECT_EQ(ui.GetCurrentPanel(), nullptr);
    // Hiding only deactivates the screen. The same pointer and a child count of one show that the
    // second request did not build another.
    EXPECT_EQ(ui.ShowPanel<TestPanel>(), panel);
    EXPECT_EQ(ui.Owner().ChildCount(), 1u);
    EXPECT_EQ(Drawn(), (std::vector<int>{1}));
}

TEST_F(UiManagerTest, ShowingAnotherPanelHidesThePrevious) {
    UiManager& ui = MakeManager();
    TestPanel* first = ui.ShowPanel<TestPanel>();
    DerivedPanel* second = ui.ShowPanel<DerivedPanel>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->Owner().ActiveSelf());
    EXPECT_EQ(first->hides, 1);
    EXPECT_TRUE(second->Owner().ActiveSelf());
    EXPECT_EQ(ui.GetCurrentPanel(), second);
    EXPECT_EQ(Drawn(), (std::vector<int>{2}));

    // The second call finds no current panel. Had the first one left it in place, `hides` would
    // reach 2.
    ui.HidePanel();
    ui.HidePanel();
    EXPECT_EQ(second->hides, 1) << "with no current panel there is nothing to hide";
    EXPECT_EQ(ui.GetCurrentPanel(), nullptr);
}

TEST_F(UiManagerTest, ShowingTheCurrentPanelAgainHidesAndShowsItLeavingOneHandler) {
    UiManager& ui = MakeManager();
    ListeningPanel* panel = ui.ShowPanel<ListeningPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->button.Get(), nullptr);
    // The manager hides even when the requested panel is already current. The listener count goes
    // from 1 to 0 in Hide and back to 1 in Show; skipping the hide would leave two listeners and
    // make the click below count twice.
    EXPECT_EQ(ui.ShowPanel<ListeningPanel>(), panel);
    EXPECT_EQ(ui.GetCurrentPanel(), panel);
    EXPECT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_EQ(panel->button->onClick.ListenerCount(), 1u);
    panel->button->Click();
    EXPECT_EQ(panel->clicks, 1);

    ui.ShowPanel<TestPanel>();
    EXPECT_EQ(panel->button->onClick.ListenerCount(), 0u) << "a hidden panel stops listening";
}

// Panels and overlays are tracked apart: replacing the panel leaves overlays active, and hiding
// overlays leaves the panel current. Overlays are addressed either by class or by pointer, and
// both ways are exercised.
TEST_F(UiManagerTest, OverlaysAndPanelsAreShownAndHiddenApart) {
    UiManager& ui = MakeManager();
    TestPanel* panel = ui.ShowPanel<TestPanel>();
    TestOverlay* overlay = ui.ShowOverlay<TestOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(ui.GetCurrentPanel(), panel);
    EXPECT_TRUE(panel->Owner().ActiveSelf()) << "an overlay keeps the panel shown";

    DerivedPanel* next = ui.ShowPanel<DerivedPanel>();
    EXPECT_TRUE(ui.IsOverlayActive<TestOverlay>()) << "a panel keeps the overlays shown";
    EXPECT_EQ(ui.GetOverlay<TestOverlay>(), overlay);

    ui.HideOverlay<TestOverlay>();
    EXPECT_FALSE(ui.IsOverlayActive<TestOverlay>());
    EXPECT_TRUE(next->Owner().ActiveSelf());
    // Showing a hidden overlay returns the instance built earlier, the same reuse that panels get.
    EXPECT_EQ(ui.ShowOverlay<TestOverlay>(), overlay);
    ui.HideOverlay(next);
    EXPECT_TRUE(next->Owner().ActiveSelf()) << "a panel is not one of the overlays";
    ui.HideOverlay(overlay);
    EXPECT_FALSE(ui.IsOverlayActive<TestOverlay>());

    // Two overlays are active together here, so hiding all has to reach more than the latest one.
    ui.ShowOverlay<TestOverlay>();
    ui.ShowOverlay<SecondOverlay>();
    ui.HideAllOverlays();
    EXPECT_FALSE(ui.IsOverlayActive<TestOverlay>());
    EXPECT_FALSE(ui.IsOverlayActive<SecondOverlay>());
    EXPECT_EQ(ui.GetCurrentPanel(), next);
    EXPECT_TRUE(next->Owner().ActiveSelf());
}

// The role is part of a screen's identity: one template yields one instance as a panel and another
// as an overlay, so hiding the first cannot affect the second.
TEST_F(UiManagerTest, APanelAndAnOverlayOfOneClassAreTwoInstances) {
    UiManager& ui = MakeManager();
    TestPanel* panel = ui.ShowPanel<TestPanel>();
    TestPanel* overlay = ui.ShowOverlay<TestPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(panel, overlay);
    EXPECT_EQ(ui.GetOverlay<TestPanel>(), overlay);
    ui.HidePanel();
    EXPECT_TRUE(ui.IsOverlayActive<TestPanel>());
    EXPECT_FALSE(panel->Owner().ActiveSelf());
}

TEST_F(UiManagerTest, PanelsDrawBehindOverlaysAndAPushedOverlayDrawsOnTop) {
    UiManager& ui = MakeManager();
    ui.ShowOverlay<TestOverlay>();
    ui.ShowOverlay<SecondOverlay>();
    // Shown last but drawn first. Appending the new panel as the last sibling would give {3, 4, 1}
    // and cover the overlays.
    ui.ShowPanel<TestPanel>();
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 3, 4})) << "the new panel goes behind";
    // Draw order follows sibling order, so being behind the overlays means being the first child.
    EXPECT_EQ(ui.GetCurrentPanel()->Owner().SiblingIndex(), 0u);

    // Moves the overlay behind its siblings in the child list, which puts it last in the draw
    // list: {1, 3, 4} becomes {1, 4, 3}. Pushing the second one afterwards restores the original
    // order.
    ui.PushOverlayToFront<TestOverlay>();
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 4, 3}));
    ui.PushOverlayToFront(ui.GetOverlay<SecondOverlay>());
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 3, 4}));
    ui.PushOverlayToFront(ui.GetCurrentPanel());
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 3, 4})) << "a panel is not pushed as an overlay";
    // The new panel takes the back place of the old one, and the order of the overlays is kept.
    ui.ShowPanel<DerivedPanel>();
    EXPECT_EQ(Drawn(), (std::vector<int>{2, 3, 4}));
}

TEST_F(UiManagerTest, CurrentPanelAsAcceptsSubclassesButTryGetWantsTheExactClass) {
    UiManager& ui = MakeManager();
    // `out` starts non-null so that the failed call below can be seen to clear it; callers must
    // not expect their old pointer to survive a miss.
    TestPanel* out = ui.ShowOverlay<TestPanel>();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(ui.TryGetCurrentPanel(out)) << "an overlay is never the current panel";
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ui.GetCurrentPanelAs<BasePanel>(), nullptr);

    DerivedPanel* derived = ui.ShowPanel<DerivedPanel>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(ui.GetCurrentPanelAs<BasePanel>(), derived);
    EXPECT_EQ(ui.GetCurrentPanelAs<TestPanel>(), derived);
    EXPECT_EQ(ui.GetCurrentPanelAs<ListeningPanel>(), nullptr);
    // The comparison uses the class named by the pointer's type. The object is a DerivedPanel and
    // the pointer asks for BasePanel, so the call fails even though GetCurrentPanelAs accepts the
    // same pair.
    BasePanel* base = derived;
    EXPECT_FALSE(ui.TryGetCurrentPanel(base));
    EXPECT_EQ(base, nullptr);
    // Set again to a valid pointer, since the earlier failure left it null and could hide a
    // missing reset.
    out = derived;
    EXPECT_FALSE(ui.TryGetCurrentPanel(out)) << "a subclass is not the class";
    EXPECT_EQ(out, nullptr);
    DerivedPanel* exact = nullptr;
    EXPECT_TRUE(ui.TryGetCurrentPanel(exact));
    EXPECT_EQ(exact, derived);
}

TEST_F(UiManagerTest, AScreenMissingFromTheListLogsItsClassAndChangesNothing) {
    UiManager& ui = MakeManager();
    TestPanel* panel = ui.ShowPanel<TestPanel>();
    const std::size_t children = ui.Owner().ChildCount();
    // Opened after the successful show, so it holds the three failures and nothing else.
    engine::LogCapture log;
    EXPECT_EQ(ui.ShowPanel<UnlistedScreen>(), nullptr);
    EXPECT_EQ(ui.ShowOverlay<UnlistedOverlay>(), nullptr);
    // Every listed screen derives from BasePanel, yet the request fails: templates are found by
    // exact class and never by a common base.
    EXPECT_EQ(ui.ShowPanel<BasePanel>(), nullptr);
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        lines.push_back(line.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Panel of type UnlistedScreen does not exist in list",
                         "Panel of type Kelvo::Base::UnlistedOverlay does not exist in list",
                         "Panel of type Kelvo::Base::BasePanel does not exist in list"}));
    // The lookup has to fail before the current panel is touched. Hiding first would leave the
    // player with no panel after a bad request, and `hides` would be 1.
    EXPECT_EQ(ui.GetCurrentPanel(), panel);
    EXPECT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_EQ(panel->hides, 0);
    EXPECT_EQ(ui.Owner().ChildCount(), children);
}

// Hiding, pushing and querying accept an overlay that was never built, and null as well. They stay
// silent and must not build a screen just to act on it, unlike ShowOverlay.
TEST_F(UiManagerTest, OverlaysNeverShownAreLeftAlone) {
    UiManager& ui = MakeManager();
    TestPanel* panel = ui.ShowPanel<TestPanel>();
    engine::LogCapture log;
    ui.HideOverlay<TestOverlay>();
    ui.HideOverlay(nullptr);
    ui.HideAllOverlays();
    ui.PushOverlayToFront<TestOverlay>();
    ui.PushOverlayToFront(nullptr);
    EXPECT_EQ(ui.GetOverlay<TestOverlay>(), nullptr);
    EXPECT_FALSE(ui.IsOverlayActive<TestOverlay>());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ui.Owner().ChildCount(), 1u) << "asking builds nothing";
    EXPECT_TRUE(panel->Owner().ActiveSelf());
}

TEST_F(UiManagerTest, TheManagerComesFromASceneAndKeepsItsScreensAcrossSceneLoads) {
    engine::SceneLoader loader(data.Assets());
    std::string error;
    ASSERT_TRUE(loader.Load("Menu", &error)) << error;
    Step();
    UiManager* ui = UiManager::Instance();
    ASSERT_NE(ui, nullptr);
    // Built under the first scene's manager before the next load, so its survival can be checked
    // by pointer afterwards.
    TestPanel* panel = ui->ShowPanel<TestPanel>();
    ASSERT_NE(panel, nullptr);

    ASSERT_TRUE(loader.Load("Level", &error)) << error;
    // Gives the second scene's manager a frame to start, find that an instance exists and leave.
    // Counting managers before this step could still find two.
    Step();
    EXPECT_EQ(UiManager::Instance(), ui);
    EXPECT_EQ(data.GetEngine().Scenes().FindAll<UiManager>().size(), 1u)
        << "the level's own manager left";
    EXPECT_EQ(ui->GetCurrentPanel(), panel);
    // Checked through the hierarchy, because a panel may keep its own active flag while a parent
    // has been switched off.
    EXPECT_TRUE(panel->Owner().ActiveInHierarchy());
    EXPECT_EQ(ui->ShowOverlay<TestOverlay>()->Owner().Parent(), &ui->Owner());
}

TEST_F(UiManagerTest, BadListEntriesAreReportedAndSkipped) {
    // Five entries with three faults: index 0 is null, index 1 lacks a panel on its root, and
    // index 3 repeats the class of index 2. Index 4 is good and comes last to show that reading
    // goes on after a fault.
    data.WriteAll({
        {"templates/ui/Plain.json",
         R"({"name": "Plain", "components": [{"class": "UiTestNotAScreen"}]})"},
        {"templates/ui/OtherTestPanel.json", Screen("OtherTestPanel", "UiTestPanel", 6)},
        {"ui/Bad.json", R"({"class": "UiElementsCollection", "panels": [
            null, {"template": "templates/ui/Plain"}, {"template": "templates/ui/TestPanel"},
            {"template": "templates/ui/OtherTestPanel"}, {"template": "templates/ui/TestOverlay"}]})"},
    });
    // Opened before the manager is made, since the list is read and reported while it starts.
    engine::LogCapture log;
    UiManager& ui = MakeManager("\"ui/Bad\"");
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines())
        lines.push_back(line.text);
    // Messages keep list order and use indices from the file, so skipped entries still count. The
    // class name is the readable form of the C++ type, including its anonymous namespace, so
    // moving TestPanel elsewhere changes this text.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "the UI elements list 'ui/Bad', panels[0]: no template; skipped",
                  "the UI elements list 'ui/Bad', panels[1]: the template 'templates/ui/Plain' "
                  "has no BasePanel on its root; skipped",
                  "the UI elements list 'ui/Bad', panels[3]: the template "
                  "'templates/ui/OtherTestPanel' is a second Kelvo::Base::(anonymous "
                  "namespace)::TestPanel; 'templates/ui/TestPanel' is kept"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "the second of a class is a warning";

    TestPanel* panel = ui.ShowPanel<TestPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Owner().Name(), "TestPanel") << "the first template of the class";
    EXPECT_NE(ui.ShowOverlay<TestOverlay>(), nullptr) << "entries after the bad ones still count";
}

TEST_F(UiManagerTest, AManagerWithoutAListLogsEachShow) {
    engine::LogCapture log;
    // The unquoted null becomes a JSON null in the root template, which leaves the manager without
    // a list.
    UiManager& ui = MakeManager("null");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has no uiElements"), 1u);
    // The same panel is asked for twice because errors are not limited to one per class: two panel
    // requests and one overlay request give the three errors counted below.
    EXPECT_EQ(ui.ShowPanel<TestPanel>(), nullptr);
    EXPECT_EQ(ui.ShowPanel<TestPanel>(), nullptr);
    EXPECT_EQ(ui.ShowOverlay<TestOverlay>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not exist in list"), 3u);
    EXPECT_EQ(ui.GetCurrentPanel(), nullptr);
}

TEST_F(UiManagerTest, AScreenDestroyedFromOutsideIsBuiltAgain) {
    UiManager& ui = MakeManager();
    TestPanel* panel = ui.ShowPanel<TestPanel>();
    TestOverlay* overlay = ui.ShowOverlay<TestOverlay>();
    // Destruction is deferred to the next step, so both objects still exist at the following
    // checks. The manager must already treat them as gone and not hand out a pointer that is about
    // to dangle.
    engine::Destroy(panel->Owner());
    engine::Destroy(overlay->Owner());
    EXPECT_EQ(ui.GetCurrentPanel(), nullptr) << "one on its way out is already gone";
    EXPECT_FALSE(ui.IsOverlayActive<TestOverlay>());
    Step();

    TestPanel* rebuilt = ui.ShowPanel<TestPanel>();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->Owner().ActiveSelf());
    EXPECT_EQ(ui.GetCurrentPanel(), rebuilt);
    ASSERT_NE(ui.ShowOverlay<TestOverlay>(), nullptr);
    EXPECT_TRUE(ui.IsOverlayActive<TestOverlay>());
    // One new panel and one new overlay; the destroyed pair no longer counts as children.
    EXPECT_EQ(ui.Owner().ChildCount(), 2u);
}

TEST_F(UiManagerTest, CanvasPropertiesComeFromTheManagersCanvas) {
    UiManager& ui = MakeManager();
    ASSERT_NE(ui.Canvas(), nullptr);
    EXPECT_EQ(ui.Canvas(), ui.Owner().Get<engine::ui::Canvas>());
    EXPECT_EQ(ui.Camera(), nullptr);
    engine::SceneObject& eye = engine::SceneObject::Create("Eye");
    engine::Camera& camera = eye.Add<engine::Camera>();
    // Assigned after the manager started, and seen at once: the camera is read through the canvas
    // on each call, whereas the canvas size below is a value kept from the start.
    ui.Canvas()->renderCamera = &camera;
    EXPECT_EQ(ui.Camera(), &camera);

    // 540x960 is half the reference resolution: the canvas is the reference size.
    EXPECT_EQ(ui.CanvasSize(), engine::Vector2(1080, 1920));
    engine::Screen::SetSize(1080, 1080);
    Step();
    EXPECT_EQ(ui.CanvasSize(), engine::Vector2(1080, 1920)) << "taken once, when it started";
}

TEST_F(UiManagerTest, AManagerWithoutACanvasSaysSoAndStillShowsScreens) {
    data.Write("templates/ui/Bare.json", R"({"name": "Bare",
        "components": [{"class": "UiManager", "uiElements": "ui/Elements"}]})");
    engine::LogCapture log;
    engine::Spawn(data.Assets().LoadTemplate("templates/ui/Bare"));
    Step();
    // The missing canvas is an error in the log but does not stop the start: the instance is
    // registered and screens can still be built.
    UiManager* ui = UiManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "UiManager on 'Bare' has no Canvas on its object"),
              1u);
    // Without a canvas the getters fall back to null and a zero size, so callers have to expect
    // both.
    EXPECT_EQ(ui->Canvas(), nullptr);
    EXPECT_EQ(ui->Camera(), nullptr);
    EXPECT_EQ(ui->CanvasSize(), engine::Vector2(0, 0));
    EXPECT_NE(ui->ShowPanel<TestPanel>(), nullptr);
}

// A plane here satisfies normal · point + distance = 0, so the distance is minus the dot product
// of normal and position. For position (1, 2, 3) turned 90 degrees about y the normal is (1, 0, 0)
// and the distance is -1.
TEST_F(UiManagerTest, CanvasPlaneFacesTheCanvasForwardThroughItsPosition) {
    UiManager& ui = MakeManager();
    struct Case {
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 normal;
        float distance;
    };
    // With x² = 0.5 the rotated forward has z = 1 - 2 · 0.5 = 0 and no other part, which is how
    // the last case gets a zero normal.
    const float half = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 10}, engine::Quaternion::Identity(), {0, 0, 1}, -10},
        {{1, 2, 3}, engine::Quaternion::Euler(0, 90, 0), {1, 0, 0}, -1},
        {{0, 5, 0}, engine::Quaternion::Euler(-90, 0, 0), {0, 1, 0}, -5},
        // Not a rotation: it maps forward to nothing, and a degenerate normal is zero.
        {{4, 4, 4}, engine::Quaternion(half, 0, 0, 0), {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // No step follows the move, so the plane must come from the transform as it is now and not
        // from a value kept per frame.
        ui.GetTransform().SetPosition(c.position);
        ui.GetTransform().SetRotation(c.rotation);
        const engine::Plane plane = ui.CanvasPlane();
        EXPECT_EQ(plane.normal, c.normal) << c.position.x;
        EXPECT_NEAR(plane.distance, c.distance, 1e-4f) << c.position.x;
    }
}

}  // namespace
}  // namespace Kelvo::Base
