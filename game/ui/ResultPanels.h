#pragma once

#include "engine/ui/Button.h"
#include "framework/ui/BasePanel.h"

/// The screen after a lost fight, with its retry button.
class GameOverPanel : public Kelvo::Base::BasePanel {
public:
    engine::Ref<engine::ui::Button> retryButton;

    void Fields(engine::FieldVisitor& v) override;
    /// The retry button's click; nullptr without a button.
    engine::Event<>* OnRetryClicked() const;
};

/// The screen after a won fight, with its next button.
class GameDonePanel : public Kelvo::Base::BasePanel {
public:
    engine::Ref<engine::ui::Button> nextButton;

    void Fields(engine::FieldVisitor& v) override;
    /// The next button's click; nullptr without a button.
    engine::Event<>* OnNextClicked() const;
};
