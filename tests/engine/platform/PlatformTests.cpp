/*
 * Tests the way from SDL events to engine input and application state, and the opening of windows.
 * Translate is checked on its own with events built by Mouse, Finger and Key. WindowTest pushes
 * events into SDL's queue, pumps them through a hidden window and, for input, steps the engine
 * before reading it. The last fixture changes the process environment to see how a window opens
 * with no display. Screen, Application and the environment are shared by the whole process, so the
 * fixtures put back what they change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// SDL_Event is a union, so motion and button events must fill their own member. Zeroing it first
// leaves the device id at 0, which marks an ordinary mouse; tests that need a press made from a
// touch set it afterwards.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in units like the mouse.
// The default device 1 stands for a real touch device, as opposed to SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST(Platform, TranslatesInputToBottomLeftDrawablePixels) {
    // A high-DPI window: 270x480 units over 540x960 pixels.
    const Vector2 window(270, 480), drawable(540, 960);
    struct Case {
        const char* name;
        SDL_Event event;
        InputEvent::Type type;
        Vector2 position;
        int button;
        long long touchId;
        KeyCode key;
    };
    // Mouse positions are scaled by 2 and then flipped: (100, 400) becomes (200, 960 - 800) =
    // (200, 160). Touch fractions are multiplied by the drawable size directly: (0.25, 0.75) gives
    // (135, 960 - 720) = (135, 240). SDL's left and right buttons become 0 and 1, and fields that
    // don't apply stay at zero or None.
    const Case cases[] = {
        {"move at the top-left",
         Mouse(SDL_MOUSEMOTION, 0, 0),
         InputEvent::Type::PointerMove,
         {0, 960},
         0,
         0,
         KeyCode::None},
        {"left down",
         Mouse(SDL_MOUSEBUTTONDOWN, 100, 400),
         InputEvent::Type::PointerDown,
         {200, 160},
         0,
         0,
         KeyCode::None},
        {"right up",
         Mouse(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT),
         InputEvent::Type::PointerUp,
         {20, 920},
         1,
         0,
         KeyCode::None},
        {"touch down",
         Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f),
         InputEvent::Type::TouchDown,
         {135, 240},
         0,
         7,
         KeyCode::None},
        {"touch up",
         Finger(SDL_FINGERUP, 7, 1, 0),
         InputEvent::Type::TouchUp,
         {540, 960},
         0,
         7,
         KeyCode::None},
        {"letter", Key(SDL_KEYDOWN, SDLK_q), InputEvent::Type::KeyDown, {}, 0, 0, KeyCode::Q},
        {"digit", Key(SDL_KEYUP, SDLK_7), InputEvent::Type::KeyUp, {}, 0, 0, KeyCode::Alpha7},
        {"function key",
         Key(SDL_KEYDOWN, SDLK_F12),
         InputEvent::Type::KeyDown,
         {},
         0,
         0,
         KeyCode::F12},
        {"escape",
         Key(SDL_KEYDOWN, SDLK_ESCAPE),
         InputEvent::Type::KeyDown,
         {},
         0,
         0,
         KeyCode::Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = Platform::Translate(c.event, window, drawable);
        // The assert ends the test on an empty result, since the lines below reach into the
        // optional.
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->type, c.type);
        EXPECT_EQ(event->position, c.position);
        EXPECT_EQ(event->button, c.button);
        EXPECT_EQ(event->touchId, c.touchId);
        EXPECT_EQ(event->key, c.key);
    }
}

TEST(Platform, IgnoresWhatIsNotInput) {
    // SDL can make up mouse events from touches and touches from the mouse, marked by these
    // special ids. Letting them through would count one press twice.
    SDL_Event pressFromTouch = Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    pressFromTouch.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event moveFromTouch = Mouse(SDL_MOUSEMOTION, 5, 5);
    moveFromTouch.motion.which = SDL_TOUCH_MOUSEID;
    // The last three are a key repeat, a function key with no translation and an extra mouse
    // button. They give no event at all rather than one with a made-up key or button.
    const SDL_Event cases[] = {pressFromTouch,
                               moveFromTouch,
                               Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                               Finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                               Finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                               Key(SDL_KEYDOWN, SDLK_a, 1),
                               Key(SDL_KEYDOWN, SDLK_F20),
                               Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_X1)};
    for (const SDL_Event& e : cases) {
        EXPECT_FALSE(Platform::Translate(e, {100, 100}, {100, 100}).has_value());
    }
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        WindowOptions options;
        options.width = 200;
        options.height = 300;
        options.hidden = true;
        ASSERT_TRUE(window.Open(options, &error)) << error;
    }
    void TearDown() override {
        window.Close();
        Application::Reset();
        Screen::SetSize(540, 960);
    }
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    Engine engine;
    Window window;
    std::string error;
};

TEST_F(WindowTest, OpeningSetsTheScreenFromTheDrawable) {
    EXPECT_EQ(Screen::Width(), window.DrawableWidth());
    EXPECT_EQ(Screen::Height(), window.DrawableHeight());
    // The window was opened 200 units wide, so this also expects one pixel per unit. The pointer
    // positions in the tests below count on the same.
    EXPECT_EQ(window.DrawableWidth(), 200);
    EXPECT_FALSE(window.GlDescription().empty());
}

TEST_F(WindowTest, FocusPausesAndResumesAndCloseQuits) {
    // Both pairs that pause and resume are played in turn on one window, so each must fully undo
    // itself before the next begins. The quit flag is checked before the close to show that none
    // of them set it.
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    Platform::PumpEvents(window);
    EXPECT_TRUE(Application::IsPaused());
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    Platform::PumpEvents(window);
    EXPECT_FALSE(Application::IsPaused());
    Push(SDL_WINDOWEVENT_MINIMIZED);
    Platform::PumpEvents(window);
    EXPECT_TRUE(Application::IsPaused());
    Push(SDL_WINDOWEVENT_RESTORED);
    Platform::PumpEvents(window);
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_FALSE(Application::QuitRequested());
    Push(SDL_WINDOWEVENT_CLOSE);
    Platform::PumpEvents(window);
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(WindowTest, PumpedInputReachesTheGame) {
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    SDL_PushEvent(&down);
    SDL_Event key = Key(SDL_KEYDOWN, SDLK_SPACE);
    SDL_PushEvent(&key);
    Platform::PumpEvents(window);
    // Pumping hands the events over and the step begins the frame in which they count as pressed,
    // so the reads come after both.
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // The window is 300 high and SDL counts y from the top, so 100 becomes 300 - 100 = 200.
    EXPECT_EQ(Input::PointerPosition(), Vector2(50, 200));
}

TEST_F(WindowTest, OnePhysicalTouchIsOneTouchThatMovesThePointer) {
    // What SDL reports for a finger on the screen: the touch, then a mouse press it makes up.
    SDL_Event touch = Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
    // The finger at (0.5, 0.25) of a 200 by 300 window is at (100, 75), the same spot as the
    // made-up press. Counted from the bottom that is (100, 225).
    SDL_Event madeUp = Mouse(SDL_MOUSEBUTTONDOWN, 100, 75);
    madeUp.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&touch);
    SDL_PushEvent(&madeUp);
    Platform::PumpEvents(window);
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].id, 3);
    EXPECT_EQ(Input::PointerPosition(), Vector2(100, 225));
    // Button 0 also answers to a touch, while the input system's own mouse state stays up because
    // the made-up press was dropped.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::System().MouseButton(0)) << "the mouse itself was not pressed";

    // And the other way round: a click, with the touch SDL may make up from it.
    SDL_Event lift = Finger(SDL_FINGERUP, 3, 0.5f, 0.25f);
    SDL_Event click = Mouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    SDL_Event touchFromClick = Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    // The lift ends the real touch, the click is a real press, and the touch made from the click
    // must be dropped or the count would not return to 0.
    for (SDL_Event* e : {&lift, &click, &touchFromClick})
        SDL_PushEvent(e);
    Platform::PumpEvents(window);
    engine.Step();
    // A second step runs before the count is read, so a touch still listed in the frame it ended
    // is gone by then, while the held button stays down.
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::System().MouseButton(0));
}

TEST(Window, RefusesAnEmptySize) {
    Window window;
    WindowOptions options;
    // One empty side is enough to refuse the window, and the error text has to mention the size.
    options.width = 0;
    std::string error;
    EXPECT_FALSE(window.Open(options, &error));
    EXPECT_NE(error.find("size"), std::string::npos);
}

// Runs with no display in sight: no X or Wayland server named, and SDL_VIDEODRIVER as given.
class NoDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may not survive
            // the changes to the environment that follow. An empty optional records that the
            // variable was not set, which differs from being set to an empty string.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                // The last argument allows overwriting, which is needed because a test may have
                // left its own value there.
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        Screen::SetSize(540, 960);
    }

    // SetUp clears exactly these names and TearDown restores them, so a test that changes another
    // variable has to add it here.
    static constexpr const char* kNames[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(NoDisplayTest, AWindowToBeSeenNeedsADisplayOrADriverNamedForIt) {
    struct Case {
        const char* name;
        const char* driver;
        bool hidden;
        bool opens;
    };
    // A hidden window may open on whatever SDL falls back to, and a visible one only on a driver
    // that was asked for. In the list, SDL tries the names in turn: with no X server named it goes
    // past x11 to offscreen.
    const Case cases[] = {
        {"hidden, on the driver SDL fell back to", nullptr, true, true},
        {"seen, on the driver named", "offscreen", false, true},
        {"seen, on a driver named in a list", "x11,offscreen", false, true},
        // Last: on a machine with a display of its own it ends the test.
        {"seen, on the driver SDL fell back to", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.driver) {
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        } else {
            // The case before may have named a driver, so it is cleared here and not just left
            // alone.
            unsetenv("SDL_VIDEODRIVER");
        }
        Window window;
        WindowOptions options;
        options.width = 32;
        options.height = 32;
        options.hidden = c.hidden;
        std::string error;
        const bool opened = window.Open(options, &error);
        // A visible window with no driver named should fail. If it opens, the machine has a
        // display that clearing the variables can't hide, so the case proves nothing and the test
        // is skipped.
        if (!c.driver && opened && !c.hidden) {
            GTEST_SKIP() << "this machine has a display SDL reaches without X or Wayland";
        }
        EXPECT_EQ(opened, c.opens) << error;
        if (!c.opens) {
            // A refusal has to be told in two ways, by a failure code for the program and by text
            // for the reader, and must leave the window closed.
            EXPECT_EQ(window.LastFailure(), WindowFailure::NoDisplay);
            EXPECT_NE(error.find("no display"), std::string::npos) << error;
            EXPECT_FALSE(window.IsOpen());
        } else {
            EXPECT_EQ(window.LastFailure(), WindowFailure::None);
        }
    }
}

}  // namespace
}  // namespace engine
