/*
 * Derives an image's tint from the interactable flag and a pressed flag that is set from outside.
 * RefreshTint is the one place that chooses the colour; it runs on enabling, on a press change and
 * once a frame.
 */
#include "engine/ui/Button.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(Button, "Button");
RB_REGISTER_METHOD(&Button::Click, "Button.Click");

void Button::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("interactable", interactable);
    v.Field("onClick", onClick);
    v.Field("normalColor", normalColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("targetImage", targetImage);
}

void Button::OnEnable() {
    pressed_ = false;
    RefreshTint();
}

void Button::OnDisable() {
    pressed_ = false;
    // White is the neutral tint, so the image shows its own colour while the button is disabled.
    if (Image* image = TargetImage()) image->SetTint(Color::White());
}

// interactable is a plain field: the tint follows it once a frame.
void Button::LateTick() {
    RefreshTint();
}

Image* Button::TargetImage() const {
    return targetImage ? targetImage.Get() : Get<Image>();
}

void Button::Click() {
    // The check sits here so that it also holds for calls made through the registered method.
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed;
    RefreshTint();
}

void Button::RefreshTint() {
    Image* image = TargetImage();
    if (!image) return;
    // Not interactable wins over pressed: a held button that is switched off shows disabledColor.
    if (!interactable) {
        image->SetTint(disabledColor);
    } else {
        image->SetTint(pressed_ ? pressedColor : normalColor);
    }
}

}  // namespace engine::ui
