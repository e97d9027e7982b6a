/*
 * Raises a Rotate event on the central bus when the rotate button is clicked; Show adds the click
 * listener and Hide removes it.
 */
#include "game/ui/IngamePanel.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "framework/core/CentralBus.h"
#include "framework/core/events/Rotate.h"

RB_REGISTER_COMPONENT(IngamePanel, "IngamePanel");

void IngamePanel::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("rotateBtn", rotateBtn);
}

void IngamePanel::Show() {
    BasePanel::Show();
    if (rotateBtn) rotateBtn->onClick.AddListener(RotateListener());
}

void IngamePanel::Hide() {
    BasePanel::Hide();
    if (rotateBtn) rotateBtn->onClick.RemoveListener(RotateListener());
}

void IngamePanel::RotateBtnClickedHandler() {
    Kelvo::Events::CentralBus::Raise(Kelvo::Events::Rotate{});
}

// Show and Hide both build their delegate here, so the one removed is bound to the same method and
// object as the one added.
engine::Delegate<void()> IngamePanel::RotateListener() {
    return engine::Delegate<void()>::Bind<&IngamePanel::RotateBtnClickedHandler>(this);
}
