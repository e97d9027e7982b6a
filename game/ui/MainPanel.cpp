/*
 * Switches the screen between its feeding section and its start button, and writes the coin total.
 * A reference that is not set has its part of the work skipped.
 */
#include "game/ui/MainPanel.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

#include <string>

RB_REGISTER_COMPONENT(MainPanel, "MainPanel");
RB_REGISTER_METHOD(&MainPanel::SetAsFeed, "MainPanel.SetAsFeed");
RB_REGISTER_METHOD(&MainPanel::SetReady, "MainPanel.SetReady");

void MainPanel::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("feedPanel", feedPanel);
    v.Field("chargeButton", chargeButton);
    v.Field("coinsText", coinsText);
}

// The pointer leads into the button itself, so it is good only as long as the button lives.
engine::Event<>* MainPanel::OnChargedClicked() const {
    engine::ui::Button* button = chargeButton.Get();
    return button ? &button->onClick : nullptr;
}

void MainPanel::SetAsFeed() {
    if (feedPanel) feedPanel->Owner().SetActive(true);
    if (chargeButton) chargeButton->Owner().SetActive(false);
}

void MainPanel::SetReady() {
    if (feedPanel) feedPanel->Owner().SetActive(false);
    if (chargeButton) chargeButton->Owner().SetActive(true);
}

void MainPanel::SetCoins(int coins) {
    if (coinsText) coinsText->text = std::to_string(coins);
}
