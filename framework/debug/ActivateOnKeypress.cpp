/*
 * Creation hides the children and Tick polls the key, both through SetActive; no state is kept, so
 * a held key just repeats the same call.
 */
#include "framework/debug/ActivateOnKeypress.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"

RB_REGISTER_COMPONENT(ActivateOnKeypress, "ActivateOnKeypress");

void ActivateOnKeypress::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("ActivationKey", ActivationKey);
}

void ActivateOnKeypress::OnCreate() {
    SetActive(false);
}

void ActivateOnKeypress::Tick() {
    // Held, not just pressed: every frame the key is down shows the children again.
    if (engine::Input::GetKey(ActivationKey)) SetActive(true);
}

// Switches the direct children but not the owner, so hiding them does not deactivate the object
// that carries this component.
void ActivateOnKeypress::SetActive(bool active) {
    engine::SceneObject& owner = Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i)
        owner.Child(i).SetActive(active);
}
