/*
 * Checks the input state that game code reads, driven by injected events and advanced by
 * Engine::Step. An injected event changes nothing until the next step, which takes in what has
 * been queued and sets the down, up and held flags for that frame. Tests therefore inject, step,
 * then read. The pointer tests cover how the mouse and touches share one position and one primary
 * button, with InputSystem giving the mouse's own state beside the combined one from Input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Held is the state at the end of the frame, while down and up are changes within it, so a quick
// tap has both changes and is not held.
struct KeyState {
    bool held, down, up;
};

// Takes the moment as text, because a failure is reported from these lines and not from the
// caller's.
void ExpectKey(KeyCode key, KeyState expected, const char* when) {
    EXPECT_EQ(Input::GetKey(key), expected.held) << when;
    EXPECT_EQ(Input::GetKeyDown(key), expected.down) << when;
    EXPECT_EQ(Input::GetKeyUp(key), expected.up) << when;
}

TEST(InputTest, KeyPressIsDownForItsFrameOnlyAndHeldUntilReleased) {
    Engine engine;
    Input::Inject(InputEvent::KeyDown(KeyCode::Space));
    // Shows that Inject only queues: nothing can be read before the step.
    ExpectKey(KeyCode::Space, {false, false, false}, "injected, before the input stage");
    engine.Step();
    ExpectKey(KeyCode::Space, {true, true, false}, "the frame it went down");
    EXPECT_TRUE(Input::AnyKeyDown());
    engine.Step();
    ExpectKey(KeyCode::Space, {true, false, false}, "held");
    // The key is already held, so this second press must not count as going down again.
    Input::Inject(InputEvent::KeyDown(KeyCode::Space));  // key repeat
    engine.Step();
    ExpectKey(KeyCode::Space, {true, false, false}, "repeat while held");
    Input::Inject(InputEvent::KeyUp(KeyCode::Space));
    engine.Step();
    ExpectKey(KeyCode::Space, {false, false, true}, "the frame it was released");
    engine.Step();
    ExpectKey(KeyCode::Space, {false, false, false}, "after");
    // A held or released key does not count; only a press in this very frame does.
    EXPECT_FALSE(Input::AnyKeyDown());
}

TEST(InputTest, ATapWithinOneFrameIsBothDownAndUpAndKeysAreIndependent) {
    Engine engine;
    Input::Inject(InputEvent::KeyDown(KeyCode::F8));
    Input::Inject(InputEvent::KeyUp(KeyCode::F8));
    Input::Inject(InputEvent::KeyDown(KeyCode::A));
    engine.Step();
    // Both events fall in one step. Keeping only the last state would lose the tap, which is why
    // down is reported although the key is not held.
    ExpectKey(KeyCode::F8, {false, true, true}, "tapped");
    ExpectKey(KeyCode::A, {true, true, false}, "another key");
    ExpectKey(KeyCode::Escape, {false, false, false}, "untouched key");
    // None is a valid argument that reads as not pressed.
    ExpectKey(KeyCode::None, {false, false, false}, "no key");
}

TEST(InputTest, MouseButtonsAndPointerFollowTheEvents) {
    Engine engine;
    for (int button = 0; button < 3; ++button) {
        // The x value differs per button, 0, 10 and 20, so a position left over from an earlier
        // round would be noticed.
        Input::Inject(InputEvent::PointerDown(button, {10.0f * button, 20}));
        engine.Step();
        EXPECT_TRUE(Input::GetMouseButtonDown(button)) << button;
        EXPECT_TRUE(Input::GetMouseButton(button)) << button;
        EXPECT_EQ(Input::PointerPosition(), Vector2(10.0f * button, 20));
        for (int other = 0; other < 3; ++other) {
            if (other != button) {
                EXPECT_FALSE(Input::GetMouseButtonDown(other)) << other;
            }
        }
        Input::Inject(InputEvent::PointerMove({5, 6}));
        // The release carries a position of its own, which replaces the one from the move before
        // it in the same frame.
        Input::Inject(InputEvent::PointerUp(button, {7, 8}));
        engine.Step();
        EXPECT_TRUE(Input::GetMouseButtonUp(button)) << button;
        EXPECT_FALSE(Input::GetMouseButton(button)) << button;
        EXPECT_EQ(Input::PointerPosition(), Vector2(7, 8));
    }
    // An out-of-range button is ignored in an event and reads as not held, and a negative index
    // does the same.
    Input::Inject(InputEvent::PointerDown(7, {1, 1}));
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButton(7)) << "no such button";
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST(InputTest, TouchesGoThroughTheirPhasesAndLeaveAfterEnding) {
    Engine engine;
    Input::Inject(InputEvent::TouchDown(4, {100, 200}));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].id, 4);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);

    Input::Inject(InputEvent::TouchMove(4, {110, 200}));
    // Put down in the same frame in which touch 4 moves, so the two phases must be kept apart by
    // id. New touches go to the end of the list.
    Input::Inject(InputEvent::TouchDown(9, {300, 300}));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(110, 200));
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Began);

    // A frame without events turns Moved into Stationary.
    engine.Step();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    Input::Inject(InputEvent::TouchUp(4, {120, 190}));
    Input::Inject(InputEvent::TouchMove(77, {1, 1}));  // a touch nobody put down
    engine.Step();
    // The ended touch stays for one frame so that its phase and last position can be read, and the
    // unknown id 77 has added nothing.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(120, 190));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The remaining touch moves up to index 0, so an index does not identify a touch from frame to
    // frame; its id does.
    EXPECT_EQ(Input::Touches()[0].id, 9);
}

// What the pointer reads frame after frame: the primary button's state and where it is.
struct PointerFrame {
    const char* what;
    std::vector<InputEvent> events;
    Vector2 pointer;
    bool held, down, up;
};

// Plays one frame per row on the same engine, so a row starts from the state the row before it
// left. The trace names the row in a failure.
void ExpectPointerFrames(Engine& engine, const std::vector<PointerFrame>& frames) {
    for (const PointerFrame& frame : frames) {
        SCOPED_TRACE(frame.what);
        for (const InputEvent& event : frame.events)
            Input::Inject(event);
        engine.Step();
        EXPECT_EQ(Input::PointerPosition(), frame.pointer);
        EXPECT_EQ(Input::GetMouseButton(0), frame.held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), frame.down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frame.up);
    }
}

// The first touch owns the pointer until it lifts. Touch 2, still down, does not inherit it; a new
// touch does, and with no touch holding it the mouse can move it again.
TEST(InputTest, ThePointerFollowsTheFirstTouchAndStaysWhereItLifted) {
    using E = InputEvent;
    Engine engine;
    ExpectPointerFrames(
        engine,
        {{"the mouse moves it", {E::PointerMove({10, 10})}, {10, 10}, false, false, false},
         {"a touch takes it and presses",
          {E::TouchDown(1, {100, 200})},
          {100, 200},
          true,
          true,
          false},
         {"a second touch and the mouse do not move it",
          {E::TouchDown(2, {300, 300}), E::PointerMove({20, 20})},
          {100, 200},
          true,
          false,
          false},
         {"the first touch moves it, the second does not",
          {E::TouchMove(2, {310, 310}), E::TouchMove(1, {110, 210})},
          {110, 210},
          true,
          false,
          false},
         {"the first lifts: let go where it lifted",
          {E::TouchUp(1, {120, 220})},
          {120, 220},
          false,
          false,
          true},
         {"the touch still down is not followed",
          {E::TouchMove(2, {330, 330})},
          {120, 220},
          false,
          false,
          false},
         {"the next touch down is", {E::TouchDown(3, {50, 60})}, {50, 60}, true, true, false},
         {"all lift",
          {E::TouchUp(2, {330, 330}), E::TouchUp(3, {55, 65})},
          {55, 65},
          false,
          false,
          true},
         {"nothing happens: it stays", {}, {55, 65}, false, false, false},
         {"the mouse has it again", {E::PointerMove({5, 5})}, {5, 5}, false, false, false}});
    // With the mouse back in charge, its own position and the shared pointer agree.
    EXPECT_EQ(Input::System().MousePosition(), Vector2(5, 5));
}

// The primary button is held while either the mouse or the pointer's touch holds it. Down is
// reported when the first of them presses and up when the last lets go, so the changeover between
// them gives neither.
TEST(InputTest, TheMouseAndATouchHoldThePrimaryButtonOnce) {
    using E = InputEvent;
    Engine engine;
    ExpectPointerFrames(
        engine, {{"a tap within a frame",
                  {E::TouchDown(1, {1, 2}), E::TouchUp(1, {3, 4})},
                  {3, 4},
                  false,
                  true,
                  true},
                 {"the mouse presses", {E::PointerDown(0, {10, 10})}, {10, 10}, true, true, false},
                 {"a touch while the mouse holds",
                  {E::TouchDown(2, {40, 40})},
                  {40, 40},
                  true,
                  false,
                  false},
                 {"the mouse lets go, the touch holds",
                  {E::PointerUp(0, {10, 10})},
                  {40, 40},
                  true,
                  false,
                  false},
                 {"the touch lifts", {E::TouchUp(2, {45, 45})}, {45, 45}, false, false, true}});
    // From here on the mouse's own state is read, which touches do not alter.
    InputSystem& input = Input::System();
    EXPECT_FALSE(input.MouseButton(0));
    EXPECT_FALSE(input.MouseButtonUp(0)) << "the mouse let go a frame ago";
    // The last touch was at 45, 45, but the mouse stays where its own last event put it.
    EXPECT_EQ(input.MousePosition(), Vector2(10, 10));

    Input::Inject(E::TouchDown(3, {0, 0}));
    engine.Step();
    EXPECT_TRUE(Input::AnyKeyDown()) << "a touch presses the primary button";
    // Down for the shared button, yet not for the mouse itself, which is how code can tell a touch
    // from a click.
    EXPECT_FALSE(input.MouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "touches hold no other button";
}

// The first engine is destroyed with a key and a touch still down, and neither release is sent.
// The second must not inherit them, even though Input is reached through static calls.
TEST(InputTest, EachEngineStartsWithNothingHeld) {
    {
        Engine engine;
        Input::Inject(InputEvent::KeyDown(KeyCode::UpArrow));
        Input::Inject(InputEvent::TouchDown(1, {}));
        engine.Step();
        // Makes sure that something really was held, as the checks on the second engine would
        // otherwise pass without meaning.
        ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
    }
    Engine engine;
    engine.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace engine
