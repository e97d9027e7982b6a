/*
 * Moves a pointer over what the player should tap next, or hides it. Tick asks TryGetTarget for a
 * screen point, which comes from a soldier's projected position in Feed and from the middle of the
 * start button in Ready. The target is worked out anew at each Tick, so a change of level, soldier
 * or state needs no reset.
 */
#include "game/ui/TutorialHint.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"
#include "game/flow/LevelMode.h"
#include "game/ui/MainPanel.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::TutorialLevel, "TutorialLevel");
RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::TutorialHint, "TutorialHint");

namespace {

const Level* LevelBeingPlayed() {
    const LevelMode* mode = engine::Engine::Current().Scenes().Find<LevelMode>();
    return mode ? mode->level.Get() : nullptr;
}

/// The player's soldier nearest the start of the path; nullptr while any soldier eats.
const Soldier* SoldierToFeed(const Level& level) {
    const Soldier* pick = nullptr;
    const SoldierManager* registry = level.SoldierManager();
    if (!registry) return nullptr;
    for (const Soldier* soldier : registry->GetItems()) {
        // Tested before the alliance, so an eating soldier of either side ends the search. On
        // equal start positions the soldier found first is kept.
        if (soldier->Feeding()) return nullptr;
        if (soldier->Alliance() != Alliance::Player) continue;
        if (!pick || soldier->StartPosition() < pick->StartPosition()) pick = soldier;
    }
    return pick;
}

}  // namespace

void TutorialHint::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("gameState", gameState);
    v.Field("pointer", pointer);
    v.Field("tapHeight", tapHeight);
    v.Field("tapRate", tapRate);
}

bool TutorialHint::TryGetTarget(engine::Vector2& screenPoint) const {
    // Reset first, so no early return leaves the caller with an old point.
    screenPoint = {};
    const Level* level = LevelBeingPlayed();
    const GameStateValue* phase = gameState.Get();
    if (!level || !phase || !level->Get<TutorialLevel>()) return false;
    if (phase->Value() == GameState::Feed) {
        const Soldier* soldier = SoldierToFeed(*level);
        const engine::Camera* camera = engine::Camera::Main();
        if (!soldier || !camera) return false;
        const engine::Vector3 at = camera->WorldToScreenPoint(soldier->GetTransform().Position() +
                                                              engine::Vector3(0, 1, 0));
        // A point behind the camera still gets an x and y, so the depth decides whether it can be
        // pointed at.
        if (at.z <= 0) return false;
        screenPoint = {at.x, at.y};
        return true;
    }
    if (phase->Value() == GameState::Ready) {
        Kelvo::Base::UiManager* ui = Kelvo::Base::UiManager::Instance();
        const MainPanel* panel = ui ? ui->GetCurrentPanelAs<MainPanel>() : nullptr;
        const engine::ui::Button* start = panel ? panel->chargeButton.Get() : nullptr;
        // The button may be set and yet hidden, by itself or by a parent, as it is after
        // SetAsFeed.
        if (!start || !start->Owner().ActiveInHierarchy()) return false;
        const auto* rect = start->Get<engine::ui::RectTransform>();
        if (!rect) return false;
        screenPoint = rect->ScreenRect().Center();
        return true;
    }
    return false;
}

void TutorialHint::Tick() {
    engine::Vector2 target;
    const bool shown = TryGetTarget(target);
    Show(shown);
    if (!shown || !pointer) return;
    // The absolute sine makes one tap of each half wave, so a tapRate of 1.6 gives 1.6 taps per
    // second. At tap = 1 the offset is 0; at tap = 0 it is the full tapHeight. Unscaled time keeps
    // the hand moving when game time is slowed or stopped.
    const float tap = std::fabs(std::sin(engine::Time::UnscaledTime() * tapRate * 3.14159265f));
    // The fingertip touches the target at the bottom of each tap.
    pointer->PlaceAtScreenPoint(target + engine::Vector2(0, -tapHeight * (1 - tap)));
}

void TutorialHint::Show(bool shown) {
    engine::ui::RectTransform* drawn = pointer.Get();
    // Tick calls this every time, so SetActive is kept for real changes.
    if (drawn && drawn->Owner().ActiveSelf() != shown) drawn->Owner().SetActive(shown);
}

}  // namespace Kelvo::Rankbrawl
