/*
 * Gives fighting behaviours their view of the path: who stands ahead, how far away and on which
 * side. Creation caches the soldier, and Begin caches the level's registry and island; the queries
 * then hand the soldier's own percent and travel direction to the registry. Without a soldier or a
 * registry they report nobody, and without an island distances are 0.
 */
#include "game/battle/SoldierBehaviour.h"

#include <limits>

#include "framework/helpers/ComponentExtensions.h"
#include "game/battle/Island.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierAnimator.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl {

void SoldierBehaviour::OnCreate() {
    soldier = Get<Kelvo::Rankbrawl::Soldier>();
}

void SoldierBehaviour::Begin() {
    Level* level = nullptr;
    if (Kelvo::Base::TryGetComponentInParent(*this, level)) {
        soldierManager = level->SoldierManager();
        island = level->Island();
    }
    // Comes last so that a derived OnStart can already use the registry and the island. It runs
    // even when no level was found, so both may be null there.
    OnStart();
}

bool SoldierBehaviour::TryGetNextSoldier(Soldier*& next) const {
    next = nullptr;
    const Kelvo::Rankbrawl::Soldier* self = soldier.Get();
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    if (!self || !registry) return false;
    return registry->TryGetNextSoldier(self->GetPercent(), self->TravelDirection(), next);
}

bool SoldierBehaviour::TryGetNextOpponent(Soldier*& next) const {
    next = nullptr;
    const Kelvo::Rankbrawl::Soldier* self = soldier.Get();
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    if (!self || !registry) return false;
    return registry->TryGetNextOpponent(self->GetPercent(), self->TravelDirection(), next);
}

float SoldierBehaviour::GetDistance(double percent0, double percent1) const {
    const Kelvo::Rankbrawl::Island* path = island.Get();
    return path ? path->CalculateLength(percent0, percent1) : 0.0f;
}

void SoldierBehaviour::SetTrigger(int id) const {
    const Kelvo::Rankbrawl::Soldier* self = soldier.Get();
    const SoldierAnimator* relay = self ? self->SoldierAnimator() : nullptr;
    if (engine::Animator* controller = relay ? relay->Animator() : nullptr)
        controller->SetTrigger(id);
}

NextInLine SoldierBehaviour::LookAhead() const {
    NextInLine line;
    // With nobody ahead the distance keeps this value, so a "closer than" test fails without a
    // look at next, and enemy stays false.
    line.distance = std::numeric_limits<float>::max();
    const Kelvo::Rankbrawl::Soldier* self = soldier.Get();
    if (!self || !TryGetNextSoldier(line.next)) return line;
    line.distance = GetDistance(self->GetPercent(), line.next->GetPercent());
    line.enemy = line.next->Alliance() != self->Alliance();
    return line;
}

}  // namespace Kelvo::Rankbrawl
