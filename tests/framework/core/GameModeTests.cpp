/*
 * Checks how a controller switches between game modes found by their class, and how a mode's
 * automatic listeners go away when it is left. The test modes write their enter, exit and reset
 * calls into one shared journal, so a case can compare the exact order of calls. Spawning a
 * template registers the modes listed on the controller and leaves each of them, after which GoTo
 * makes one current. The listener tests start from there, with the menu already entered and a
 * button whose event can be invoked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/events/Event.h"
#include "engine/scene/Spawn.h"
#include "framework/core/GameMode.h"
#include "framework/core/GameModeController.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

// Shared by all modes and tests. SetUp clears it, and cases interested only in later calls clear
// it again, because spawning already writes exits.
std::vector<std::string> journal;

class TestButton : public engine::Component {
public:
    engine::Event<> onClick;
};

/// Writes every call into the journal, naming the mode by its object.
class JournalMode : public GameMode {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }

    // Writes the entry before calling the base, so it shows the controller as the switch left it.
    // With no current mode, as on the first GoTo, the entry is just the name and .Enter.
    void OnEnter() override {
        GameModeController* owner = Controller();
        GameMode* current = owner ? owner->CurrentGameMode() : nullptr;
        journal.push_back(Owner().Name() + ".Enter" +
                          (current ? " while " + current->Owner().Name() + " is active=" +
                                         std::to_string(current->Owner().ActiveSelf())
                                   : std::string()));
        GameMode::OnEnter();
    }
    void OnExit() override {
        journal.push_back(Owner().Name() + ".Exit");
        GameMode::OnExit();
    }
    void OnReset() override { journal.push_back(Owner().Name() + ".Reset"); }

    using GameMode::AddAutoEventListener;
    using GameMode::AddUniqueAutoEventListener;
};

// The classes add nothing, but each has to be a type of its own because the controller finds modes
// by class.
class MenuMode : public JournalMode {};
class FightMode : public JournalMode {};
class ShopMode : public JournalMode {};

// Templates refer to the components by these strings, which differ from the C++ names of the
// modes.
RB_REGISTER_COMPONENT(TestButton, "TestButton");
RB_REGISTER_COMPONENT(MenuMode, "TestMenuMode");
RB_REGISTER_COMPONENT(FightMode, "TestFightMode");
RB_REGISTER_COMPONENT(ShopMode, "TestShopMode");

// Button is a child like the modes but is not in the list, so the controller does not treat it as
// one.
const char* kGame = R"({
  "name": "Game",
  "components": [{"class": "GameModeController", "gameModeList": ["./Menu", "./Fight"]}],
  "children": [
    {"name": "Menu", "components": [{"class": "TestMenuMode"}]},
    {"name": "Fight", "components": [{"class": "TestFightMode"}]},
    {"name": "Button", "components": [{"class": "TestButton"}]}
  ]
})";

// Menu twice: the second Menu and the Shop after it must stay out of the registry.
const char* kDuplicate = R"({
  "name": "Game",
  "components": [{"class": "GameModeController",
                  "gameModeList": ["./Menu", "./Fight", "./Menu2", "./Shop"]}],
  "children": [
    {"name": "Menu", "components": [{"class": "TestMenuMode"}]},
    {"name": "Fight", "components": [{"class": "TestFightMode"}]},
    {"name": "Menu2", "components": [{"class": "TestMenuMode"}]},
    {"name": "Shop", "components": [{"class": "TestShopMode"}]}
  ]
})";

class GameModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        data.WriteAll({{"templates/Game.json", kGame}, {"templates/Duplicate.json", kDuplicate}});
    }

    // Spawns through the controller component of the template and gets the controller of the new
    // copy back, not the one in the template.
    GameModeController& SpawnGame(const char* path = "templates/Game") {
        return engine::Spawn(*data.Assets().LoadTemplate(path).Get<GameModeController>());
    }
    // Looks only at direct children. The child must carry a T, since the result of Get is
    // dereferenced unchecked; T may also be a base class of the mode.
    template <class T>
    static T& ModeOn(GameModeController& game, const char* child) {
        for (std::size_t i = 0; i < game.Owner().ChildCount(); ++i) {
            if (game.Owner().Child(i).Name() == child) return *game.Owner().Child(i).Get<T>();
        }
        // A misspelt name ends the test with that name as the message instead of returning
        // something unusable.
        throw std::runtime_error(child);
    }

    engine::fixtures::DataFixture data;
};

TEST_F(GameModeTest, EveryListedModeStartsLeftAndNoneIsCurrent) {
    GameModeController& game = SpawnGame();
    // Spawning alone calls OnExit on each listed mode, in list order, though none was ever
    // entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu.Exit", "Fight.Exit"}));
    for (const char* name : {"Menu", "Fight"}) {
        JournalMode& mode = ModeOn<JournalMode>(game, name);
        EXPECT_FALSE(mode.Owner().ActiveSelf()) << name;
        EXPECT_FALSE(mode.Enabled()) << name;
        EXPECT_EQ(mode.Controller(), &game);
    }
    // Starts out non-null, so the check below proves that a failed query also clears the pointer.
    GameMode* current = &ModeOn<GameMode>(game, "Menu");
    EXPECT_FALSE(game.TryGetCurrentGameMode(current));
    EXPECT_EQ(current, nullptr);
}

TEST_F(GameModeTest, GoToEntersTheNewModeBeforeLeavingTheOldOne) {
    GameModeController& game = SpawnGame();
    journal.clear();

    game.GoTo<MenuMode>();
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu.Enter"})) << "the first GoTo leaves none";
    // While Fight is being entered, Menu is still current and its object still active, which is
    // what active=1 records. For that moment both modes coexist, and only then does Menu exit.
    game.GoTo<FightMode>();
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu.Enter", "Fight.Enter while Menu is active=1",
                                                 "Menu.Exit"}));

    FightMode& fight = ModeOn<FightMode>(game, "Fight");
    EXPECT_TRUE(fight.Owner().ActiveSelf());
    EXPECT_TRUE(fight.IsActiveAndEnabled());
    EXPECT_FALSE(ModeOn<MenuMode>(game, "Menu").Owner().ActiveSelf());
    EXPECT_EQ(game.GetGameMode<FightMode>(), &fight);

    // Fight is current, so asking for its own class or a base succeeds, while the sibling class
    // fails and yields null.
    FightMode* asFight = nullptr;
    MenuMode* asMenu = nullptr;
    GameMode* asBase = nullptr;
    EXPECT_TRUE(game.TryGetCurrentGameMode(asFight));
    EXPECT_TRUE(game.TryGetCurrentGameMode(asBase)) << "a base class matches too";
    EXPECT_EQ(asBase, &fight);
    EXPECT_FALSE(game.TryGetCurrentGameMode(asMenu));
    EXPECT_EQ(asMenu, nullptr);
}

TEST_F(GameModeTest, GoToTheCurrentModeOnlyResetsIt) {
    GameModeController& game = SpawnGame();
    TestButton& button = ModeOn<TestButton>(game, "Button");
    game.GoTo<MenuMode>();
    MenuMode& menu = ModeOn<MenuMode>(game, "Menu");
    // Added while the mode is current. Leaving would remove this listener, so a click counted
    // after the second GoTo proves that no exit took place.
    menu.AddAutoEventListener(button.onClick, engine::Delegate<void()>::Bind<&JournalMode::Clicked>(
                                                  static_cast<JournalMode*>(&menu)));
    journal.clear();

    game.GoTo<MenuMode>();
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu.Reset"}));
    EXPECT_TRUE(menu.IsActiveAndEnabled());
    button.onClick.Invoke();
    EXPECT_EQ(menu.clicks, 1) << "its listeners stay";
}

TEST_F(GameModeTest, GoToAnUnregisteredClassChangesNothing) {
    GameModeController& game = SpawnGame();
    game.GoTo<MenuMode>();
    journal.clear();
    // ShopMode is a known component but not listed in this game. GameMode is only a base of the
    // listed ones, and GoTo wants the exact class, unlike the query for the current mode.
    game.GoTo<ShopMode>();
    game.GoTo<GameMode>();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(game.CurrentGameMode(), &ModeOn<MenuMode>(game, "Menu"));
    EXPECT_EQ(game.GetGameMode<ShopMode>(), nullptr);
}

TEST_F(GameModeTest, ADuplicateModeClassIsRefusedWithTheModesAfterIt) {
    engine::LogCapture log;
    GameModeController& game = SpawnGame("templates/Duplicate");
    // Registration stops at the first repeated class: Menu and Fight are kept, Menu2 is refused,
    // and Shop is never reached although its class is new.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "twice"), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu.Exit", "Fight.Exit"}));

    MenuMode& second = ModeOn<MenuMode>(game, "Menu2");
    EXPECT_EQ(second.Controller(), nullptr) << "never initialised";
    EXPECT_EQ(game.GetGameMode<MenuMode>(), &ModeOn<MenuMode>(game, "Menu"));
    EXPECT_EQ(game.GetGameMode<ShopMode>(), nullptr);

    journal.clear();
    game.GoTo<ShopMode>();
    EXPECT_TRUE(journal.empty());
    // The modes registered before the duplicate still work. The entry has no "while" part because
    // the ignored GoTo left no mode current.
    game.GoTo<FightMode>();
    EXPECT_EQ(journal, (std::vector<std::string>{"Fight.Enter"}));
}

class AutoListenerTest : public GameModeTest {
protected:
    void SetUp() override {
        GameModeTest::SetUp();
        game = &SpawnGame();
        // Menu has to be current, so that a later GoTo to Fight runs its OnExit and with it the
        // removal of listeners.
        game->GoTo<MenuMode>();
        menu = &ModeOn<MenuMode>(*game, "Menu");
        button = &ModeOn<TestButton>(*game, "Button");
    }
    // Made afresh each time: separately made callbacks for one method of one object.
    engine::Delegate<void()> Click() const {
        return engine::Delegate<void()>::Bind<&JournalMode::Clicked>(
            static_cast<JournalMode*>(menu));
    }

    GameModeController* game = nullptr;
    MenuMode* menu = nullptr;
    TestButton* button = nullptr;
};

TEST_F(AutoListenerTest, RecordsOfTheSameEventAndCallbackAreEqual) {
    // A second button on the same object, so that only the event differs between the records.
    TestButton& other = ModeOn<TestButton>(*game, "Button").Owner().Add<TestButton>();
    const AutoEventHandler record{&button->onClick, Click(), {}};
    EXPECT_EQ(record, (AutoEventHandler{&button->onClick, Click(), {}}));
    EXPECT_NE(record, (AutoEventHandler{&other.onClick, Click(), {}}));
    // Same event and same object but another method, which is enough to make the records differ.
    EXPECT_NE(record, (AutoEventHandler{&button->onClick,
                                        engine::Delegate<void()>::Bind<&JournalMode::OnReset>(
                                            static_cast<JournalMode*>(menu)),
                                        {}}));
}

TEST_F(AutoListenerTest, UniqueAddKeepsOneListener) {
    // The two calls pass separately built callbacks, so the second is recognised as a repeat by
    // equality.
    menu->AddUniqueAutoEventListener(button->onClick, Click());
    menu->AddUniqueAutoEventListener(button->onClick, Click());
    EXPECT_EQ(menu->AutoEventHandlers().size(), 1u);
    button->onClick.Invoke();
    EXPECT_EQ(menu->clicks, 1);
}

TEST_F(AutoListenerTest, TwiceAddedListenersFireTwiceAndBothGoOnExit) {
    menu->AddAutoEventListener(button->onClick, Click());
    menu->AddAutoEventListener(button->onClick, Click());
    EXPECT_EQ(menu->AutoEventHandlers().size(), 2u);
    button->onClick.Invoke();
    EXPECT_EQ(menu->clicks, 2);

    // Leaving clears the mode's records and also takes both listeners off the event, so the next
    // click changes nothing.
    game->GoTo<FightMode>();
    EXPECT_TRUE(menu->AutoEventHandlers().empty());
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    button->onClick.Invoke();
    EXPECT_EQ(menu->clicks, 2);
}

TEST_F(AutoListenerTest, LeavingKeepsListenersThatOthersAdded) {
    int others = 0;
    // Added directly to the event, so the mode has no record of it. Leaving must remove the mode's
    // own listeners one by one rather than clear the event.
    button->onClick.AddListener(std::function<void()>([&others] { ++others; }));
    menu->AddAutoEventListener(button->onClick, Click());
    game->GoTo<FightMode>();
    button->onClick.Invoke();
    EXPECT_EQ(others, 1);
    EXPECT_EQ(menu->clicks, 0);
}

TEST_F(AutoListenerTest, LeavingSkipsTheEventOfAButtonDestroyedMeanwhile) {
    menu->AddAutoEventListener(button->onClick, Click());
    // The step completes the destruction; after it the button pointer must not be used, while the
    // mode still holds a record of the button's event.
    engine::Destroy(button->Owner());
    data.GetEngine().Step();
    // The sanitizer build reads freed memory here if the gone event is touched.
    game->GoTo<FightMode>();
    EXPECT_TRUE(menu->AutoEventHandlers().empty());
}

TEST_F(AutoListenerTest, AUniqueAddIsNotFooledByANewEventAtAGoneOnesAddress) {
    std::optional<engine::Event<>> event;
    event.emplace();
    menu->AddUniqueAutoEventListener(*event, Click());
    // The old event is destroyed and a new one built in its place. A record compared by address
    // and callback alone would look like a repeat, and the new event would be left without its
    // listener.
    event.emplace();  // the same storage: the same address
    menu->AddUniqueAutoEventListener(*event, Click());
    EXPECT_EQ(event->ListenerCount(), 1u);
    EXPECT_EQ(menu->AutoEventHandlers().size(), 1u) << "the gone event's record is dropped";
}

}  // namespace
}  // namespace Kelvo::Base
