/*
 * Two result screens that each hand out the click event of their one button and do nothing
 * themselves on a click.
 */
#include "game/ui/ResultPanels.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(GameOverPanel, "GameOverPanel");
RB_REGISTER_COMPONENT(GameDonePanel, "GameDonePanel");

void GameOverPanel::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("retryButton", retryButton);
}

// Points into the button, so it must not be kept beyond the button's life.
engine::Event<>* GameOverPanel::OnRetryClicked() const {
    return retryButton ? &retryButton->onClick : nullptr;
}

void GameDonePanel::Fields(engine::FieldVisitor& v) {
    BasePanel::Fields(v);
    v.Field("nextButton", nextButton);
}

engine::Event<>* GameDonePanel::OnNextClicked() const {
    return nextButton ? &nextButton->onClick : nullptr;
}
