#pragma once

#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"

/// Hides the direct children of its object when created and shows them for good from the
/// first frame in which ActivationKey is held.
class ActivateOnKeypress : public engine::Component {
public:
    engine::KeyCode ActivationKey = engine::KeyCode::Space;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void Tick() override;

private:
    void SetActive(bool active);
};
