#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/events/Event.h"
#include "engine/touch/Finger.h"

namespace engine {

class InputSystem;

/// Turns the input state into fingers, at the input stage right after the InputSystem: the
/// mouse's left button is finger 0, touches are fingers 1 and up. One per engine; reached
/// through Fingers.
class FingerSystem final : public EngineSystem {
public:
    FingerSystem();

    void PollInput() override;

    /// The fingers touching now and those that lifted this frame, by index.
    const std::vector<Finger*>& All() const { return listed_; }
    /// The finger with this index while it is touching or lifted this frame; else nullptr.
    Finger* Find(int index) const;

    /// Raised once for each finger going down, after every finger of the frame is updated.
    Event<Finger&>& OnFingerDown() { return onFingerDown_; }
    Event<Finger&>& OnFingerUp() { return onFingerUp_; }

    /// Asked once when a finger goes down: whether the UI is under that screen point.
    void SetOverUiTest(std::function<bool(Vector2 screenPoint)> test) { overUi_ = std::move(test); }

private:
    struct Slot {
        std::unique_ptr<Finger> finger;
        long long touchId = 0;
        bool inUse = false;
        bool seen = false;
    };

    void Update(float deltaTime);
    Slot& FreeTouchSlot();
    void Press(Slot& slot, Vector2 position);
    void Follow(Slot& slot, Vector2 position, float deltaTime);
    void UpdateMouse(const InputSystem& input, float deltaTime);
    void UpdateTouches(const InputSystem& input, float deltaTime);

    InputSystem& input_;
    std::vector<Slot> slots_;
    std::vector<Finger*> listed_;
    Event<Finger&> onFingerDown_;
    Event<Finger&> onFingerUp_;
    std::function<bool(Vector2)> overUi_;
    std::uint64_t presses_ = 0;
};

}  // namespace engine
