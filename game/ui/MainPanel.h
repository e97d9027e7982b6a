#pragma once

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/BasePanel.h"

/// The screen before the fight: the feeding hint while soldiers are fed, then the start button.
class MainPanel : public Kelvo::Base::BasePanel {
public:
    /// The feeding section.
    engine::Ref<engine::ui::RectTransform> feedPanel;
    /// Starts the fight.
    engine::Ref<engine::ui::Button> chargeButton;
    /// Shows the coins won so far; optional.
    engine::Ref<engine::ui::Text> coinsText;

    void Fields(engine::FieldVisitor& v) override;

    /// The start button's click; nullptr without a button.
    engine::Event<>* OnChargedClicked() const;
    /// The feeding section shown, the start button hidden.
    void SetAsFeed();
    /// The feeding section hidden, the start button shown.
    void SetReady();
    void SetCoins(int coins);
};
