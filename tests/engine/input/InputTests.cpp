#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct KeyState {
    bool held, down, up;
};

void ExpectKey(KeyCode key, KeyState expected, const char* when) {
    EXPECT_EQ(Input::GetKey(key), expected.held) << when;
    EXPECT_EQ(Input::GetKeyDown(key), expected.down) << when;
    EXPECT_EQ(Input::GetKeyUp(key), expected.up) << when;
}

TEST(InputTest, KeyPressIsDownForItsFrameOnlyAndHeldUntilReleased) {
    Engine engine;
    Input::Inject(InputEvent::KeyDown(KeyCode::Space));
    ExpectKey(KeyCode::Space, {false, false, false}, "injected, before the input stage");
    engine.Step();
    ExpectKey(KeyCode::Space, {true, true, false}, "the frame it went down");
    EXPECT_TRUE(Input::AnyKeyDown());
    engine.Step();
    ExpectKey(KeyCode::Space, {true, false, false}, "held");
    Input::Inject(InputEvent::KeyDown(KeyCode::Space));  // key repeat
    engine.Step();
    ExpectKey(KeyCode::Space, {true, false, false}, "repeat while held");
    Input::Inject(InputEvent::KeyUp(KeyCode::Space));
    engine.Step();
    ExpectKey(KeyCode::Space, {false, false, true}, "the frame it was released");
    engine.Step();
    ExpectKey(KeyCode::Space, {false, false, false}, "after");
    EXPECT_FALSE(Input::AnyKeyDown());
}

TEST(InputTest, ATapWithinOneFrameIsBothDownAndUpAndKeysAreIndependent) {
    Engine engine;
    Input::Inject(InputEvent::KeyDown(KeyCode::F8));
    Input::Inject(InputEvent::KeyUp(KeyCode::F8));
    Input::Inject(InputEvent::KeyDown(KeyCode::A));
    engine.Step();
    ExpectKey(KeyCode::F8, {false, true, true}, "tapped");
    ExpectKey(KeyCode::A, {true, true, false}, "another key");
    ExpectKey(KeyCode::Escape, {false, false, false}, "untouched key");
    ExpectKey(KeyCode::None, {false, false, false}, "no key");
}

TEST(InputTest, MouseButtonsAndPointerFollowTheEvents) {
    Engine engine;
    for (int button = 0; button < 3; ++button) {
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
        Input::Inject(InputEvent::PointerUp(button, {7, 8}));
        engine.Step();
        EXPECT_TRUE(Input::GetMouseButtonUp(button)) << button;
        EXPECT_FALSE(Input::GetMouseButton(button)) << button;
        EXPECT_EQ(Input::PointerPosition(), Vector2(7, 8));
    }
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
    Input::Inject(InputEvent::TouchDown(9, {300, 300}));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(110, 200));
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Began);

    engine.Step();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    Input::Inject(InputEvent::TouchUp(4, {120, 190}));
    Input::Inject(InputEvent::TouchMove(77, {1, 1}));  // a touch nobody put down
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(120, 190));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].id, 9);
}

TEST(InputTest, EachEngineStartsWithNothingHeld) {
    {
        Engine engine;
        Input::Inject(InputEvent::KeyDown(KeyCode::UpArrow));
        Input::Inject(InputEvent::TouchDown(1, {}));
        engine.Step();
        ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
    }
    Engine engine;
    engine.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace engine
