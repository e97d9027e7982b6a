#pragma once

#include "engine/events/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace engine::ui {

/// Clicks when a finger goes down and comes up on it (or on its children that are raycast
/// targets). Its image is tinted normalColor, pressedColor while held, disabledColor while
/// not interactable.
class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// The image tinted; the Image on this object when empty.
    Ref<Image> targetImage;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateTick() override;

    Image* TargetImage() const;
    /// Held down by a finger that went down on it.
    bool IsPressed() const { return pressed_; }
    /// Calls the click listeners when interactable, active and enabled.
    void Click();

    /// For the UiSystem: a finger went down on it or lifted.
    void SetPressed(bool pressed);

private:
    void RefreshTint();

    bool pressed_ = false;
};

}  // namespace engine::ui
