/*
 * Lets the game phase decide what touching a soldier does: in Ready the drag component beside this
 * one is switched on, and in Feed a selection starts the soldier eating. Creation finds the drag,
 * the soldier and the selectable, then listens to the selectable and the phase; destruction
 * removes the same listeners. Both actions are limited to soldiers of the player's alliance.
 */
#include "game/interaction/SoldierInput.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/battle/Soldier.h"
#include "game/interaction/DragOnSpline.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::SoldierInput, "SoldierInput");

namespace {

using SelectListener = engine::Delegate<void(engine::Selectable&)>;
using StateListener = engine::Delegate<void(const GameState&)>;

}  // namespace

void SoldierInput::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("gameState", gameState);
}

void SoldierInput::OnCreate() {
    drag = Get<DragOnSpline>();
    soldier = GetInParent<Kelvo::Rankbrawl::Soldier>(true);
    // Dragging starts off and waits for the phase listener to switch it on.
    if (DragOnSpline* dragging = drag.Get()) dragging->SetEnabled(false);
    // Selections reach this input in code: data cannot hand a Selectable over.
    selectable_ = GetInParent<engine::Selectable>(true);
    if (engine::Selectable* selectable = selectable_.Get()) {
        selectable->onSelected.AddListener(
            SelectListener::Bind<&SoldierInput::SelectHandler>(this));
        selectable->onDeselected.AddListener(
            SelectListener::Bind<&SoldierInput::DeselectHandler>(this));
    }
    if (GameStateValue* phase = gameState.Get()) {
        phase->AddListener(StateListener::Bind<&SoldierInput::GameStateHandler>(this));
    }
}

void SoldierInput::OnDestroy() {
    if (GameStateValue* phase = gameState.Get()) {
        // The delegate is rebuilt from the same method and object so that it matches the one
        // added. A phase value that outlives this component would otherwise keep calling into it.
        phase->RemoveListener(StateListener::Bind<&SoldierInput::GameStateHandler>(this));
    }
    if (engine::Selectable* selectable = selectable_.Get()) {
        selectable->onSelected.RemoveListener(
            SelectListener::Bind<&SoldierInput::SelectHandler>(this));
        selectable->onDeselected.RemoveListener(
            SelectListener::Bind<&SoldierInput::DeselectHandler>(this));
    }
}

// Having no soldier counts as not the player's, so both dragging and feeding stay off.
bool SoldierInput::IsPlayers() const {
    const Kelvo::Rankbrawl::Soldier* own = soldier.Get();
    return own && own->Alliance() == Alliance::Player;
}

void SoldierInput::GameStateHandler(const GameState& state) {
    DragOnSpline* dragging = drag.Get();
    if (!dragging) return;
    // Only the player's army is the player's to rearrange.
    const bool on = state == GameState::Ready && IsPlayers();
    // The soldier is set down before the drag is switched off, because the drag's own tick can no
    // longer do it afterwards. A drag that was already off is left alone.
    if (!on && dragging->Enabled()) dragging->Release();
    dragging->SetEnabled(on);
}

void SoldierInput::SelectHandler(engine::Selectable&) {
    const GameStateValue* phase = gameState.Get();
    // The phase is read at the moment of selection, so a soldier selected before Feed begins does
    // not start eating when the phase changes.
    if (!phase || phase->Value() != GameState::Feed || !IsPlayers()) return;
    if (Kelvo::Rankbrawl::Soldier* own = soldier.Get(); own && own->IsAlive()) own->StartFeed();
}

// Letting go needs no work here: feeding is not stopped by it, and the drag watches its fingers
// itself.
void SoldierInput::DeselectHandler(engine::Selectable&) {}

}  // namespace Kelvo::Rankbrawl
