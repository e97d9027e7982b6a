#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputEvent.h"

namespace engine {

/// The engine's input state. Events injected during a frame are queued; the input stage of
/// the next frame applies them in order, so that "down" and "up" hold for exactly one frame.
/// Reached through Input; one per engine.
///
/// The pointer is what a game reads to follow the player's hand, mouse or finger alike. A touch
/// that goes down while no touch is followed becomes the followed one: while it is down the
/// pointer is at it and button 0 is held, and when it lifts the pointer stays where it lifted
/// and button 0 is let go (unless the mouse holds it). Touches that go down meanwhile are not
/// followed, nor is one already down when the followed one lifts; the next touch to go down is.
/// With no touch followed, the mouse moves the pointer. The Mouse... accessors report the
/// mouse alone.
class InputSystem final : public EngineSystem {
public:
    static constexpr int kMouseButtons = 3;

    InputSystem();

    void Inject(const InputEvent& event);
    void PollInput() override;

    bool Key(KeyCode key) const { return Test(keysHeld_, key); }
    bool KeyDown(KeyCode key) const { return Test(keysDown_, key); }
    bool KeyUp(KeyCode key) const { return Test(keysUp_, key); }

    /// The mouse, or the followed touch while one is down; else where that touch lifted.
    Vector2 PointerPosition() const { return pointerPosition_; }
    /// The mouse's buttons, button 0 also held while a touch is followed.
    bool Button(int button) const { return ButtonBit(buttonsHeld_, button); }
    bool ButtonDown(int button) const { return ButtonBit(buttonsDown_, button); }
    bool ButtonUp(int button) const { return ButtonBit(buttonsUp_, button); }

    Vector2 MousePosition() const { return mousePosition_; }
    bool MouseButton(int button) const { return ButtonBit(mouseHeld_, button); }
    bool MouseButtonDown(int button) const { return ButtonBit(mouseDown_, button); }
    bool MouseButtonUp(int button) const { return ButtonBit(mouseUp_, button); }

    /// The touches down this frame and those that ended in it, in the order they went down.
    const std::vector<Touch>& Touches() const { return touches_; }
    /// A key or a button went down this frame (a followed touch presses button 0).
    bool AnyKeyDown() const { return keysDown_.any() || buttonsDown_ != 0; }

private:
    using KeyBits = std::bitset<static_cast<std::size_t>(KeyCode::Count)>;
    static bool Test(const KeyBits& bits, KeyCode key);
    static bool ButtonBit(unsigned bits, int button) {
        return button >= 0 && button < kMouseButtons && (bits & (1u << button)) != 0;
    }
    void Apply(const InputEvent& event);
    void ApplyMouse(const InputEvent& event);
    void ApplyTouch(const InputEvent& event);
    /// Sets the buttons the game reads from the mouse's and the followed touch's.
    void UpdateButtons();
    Touch* FindTouch(long long id);

    std::vector<InputEvent> queued_;
    std::vector<InputEvent> applying_;
    KeyBits keysHeld_, keysDown_, keysUp_;
    unsigned mouseHeld_ = 0, mouseDown_ = 0, mouseUp_ = 0;
    unsigned buttonsHeld_ = 0, buttonsDown_ = 0, buttonsUp_ = 0;
    Vector2 mousePosition_;
    Vector2 pointerPosition_;
    std::vector<Touch> touches_;
    bool followingTouch_ = false;
    long long followedTouch_ = 0;
};

}  // namespace engine
