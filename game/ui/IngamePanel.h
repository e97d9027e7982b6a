#pragma once

#include "engine/ui/Button.h"
#include "framework/ui/BasePanel.h"

/// The screen during the fight: its rotate button makes the front soldier leap back. It listens
/// to the button only while shown.
class IngamePanel : public Kelvo::Base::BasePanel {
public:
    engine::Ref<engine::ui::Button> rotateBtn;

    void Fields(engine::FieldVisitor& v) override;
    void Show() override;
    void Hide() override;

private:
    void RotateBtnClickedHandler();
    engine::Delegate<void()> RotateListener();
};
