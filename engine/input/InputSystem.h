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
class InputSystem final : public EngineSystem {
public:
    static constexpr int kMouseButtons = 3;

    InputSystem();

    void Inject(const InputEvent& event);
    void PollInput() override;

    bool Key(KeyCode key) const { return Test(keysHeld_, key); }
    bool KeyDown(KeyCode key) const { return Test(keysDown_, key); }
    bool KeyUp(KeyCode key) const { return Test(keysUp_, key); }

    Vector2 PointerPosition() const { return pointerPosition_; }
    bool Button(int button) const { return ButtonBit(buttonsHeld_, button); }
    bool ButtonDown(int button) const { return ButtonBit(buttonsDown_, button); }
    bool ButtonUp(int button) const { return ButtonBit(buttonsUp_, button); }
    /// The touches down this frame and those that ended in it, in the order they went down.
    const std::vector<Touch>& Touches() const { return touches_; }
    bool AnyKeyDown() const { return keysDown_.any() || buttonsDown_ != 0; }

private:
    using KeyBits = std::bitset<static_cast<std::size_t>(KeyCode::Count)>;
    static bool Test(const KeyBits& bits, KeyCode key);
    static bool ButtonBit(unsigned bits, int button) {
        return button >= 0 && button < kMouseButtons && (bits & (1u << button)) != 0;
    }
    void Apply(const InputEvent& event);
    Touch* FindTouch(long long id);

    std::vector<InputEvent> queued_;
    std::vector<InputEvent> applying_;
    KeyBits keysHeld_, keysDown_, keysUp_;
    unsigned buttonsHeld_ = 0, buttonsDown_ = 0, buttonsUp_ = 0;
    Vector2 pointerPosition_;
    std::vector<Touch> touches_;
};

}  // namespace engine
