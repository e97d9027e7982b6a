/*
 * Keeps one army's list of soldiers and steps them in path order while the phase is Ingame. The
 * list is filled from the level's registry in Begin; FightStep then sorts it by path percent,
 * updates the soldiers and removes the dead. Sorting goes through member buffers shared by the
 * const queries, so a sorted result holds only until the next call to Ordered.
 */
#include "game/battle/ArmyController.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/battle/Health.h"
#include "game/battle/Level.h"
#include "game/battle/Soldier.h"
#include "game/battle/SoldierManager.h"

namespace Kelvo::Rankbrawl {

void ArmyController::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("gameState", gameState);
    v.Field("alliance", alliance);
}

void ArmyController::OnCreate() {
    level = Get<Kelvo::Rankbrawl::Level>();
    soldierManager = Get<Kelvo::Rankbrawl::SoldierManager>();
}

void ArmyController::Begin() {
    // The list is filled first so that a subclass's OnStart can already use it.
    ReFindSoldiers();
    OnStart();
}

void ArmyController::Tick() {
    const GameStateValue* phase = gameState.Get();
    if (phase && phase->Value() == GameState::Ingame) FightStep();
}

void ArmyController::ReFindSoldiers() {
    soldiers.clear();
    const Kelvo::Rankbrawl::SoldierManager* registry = soldierManager.Get();
    if (!registry) return;
    for (Soldier* soldier : registry->GetItems()) {
        // Only the alliance is tested, so a dead soldier still registered gets in and stays until
        // FightStep drops it.
        if (soldier->alliance == alliance) soldiers.emplace_back(soldier);
    }
}

bool ArmyController::Contains(const Soldier& soldier) const {
    return std::any_of(soldiers.begin(), soldiers.end(),
                       [&](const engine::Ref<Soldier>& entry) { return entry.Get() == &soldier; });
}

const std::vector<Soldier*>& ArmyController::Ordered(bool descending, bool livingOnly) const {
    listed_.clear();
    for (const engine::Ref<Soldier>& entry : soldiers) {
        Soldier* soldier = entry.Get();
        if (soldier && (!livingOnly || soldier->IsAlive())) listed_.push_back(soldier);
    }
    keys_.clear();
    // The percent is read once per soldier and paired with its list index. The index settles ties,
    // which std::sort alone would leave in arbitrary order: percents 0.4, 0.7, 0.4 sorted
    // descending give indices 1, 0, 2.
    for (std::size_t i = 0; i < listed_.size(); ++i)
        keys_.emplace_back(listed_[i]->GetPercent(), i);
    std::sort(keys_.begin(), keys_.end(), [descending](const auto& a, const auto& b) {
        if (a.first != b.first) return descending ? a.first > b.first : a.first < b.first;
        return a.second < b.second;
    });
    ordered_.clear();
    for (const auto& key : keys_)
        ordered_.push_back(listed_[key.second]);
    return ordered_;
}

void ArmyController::Remove(const Soldier* soldier) {
    std::erase_if(soldiers, [soldier](const engine::Ref<Soldier>& entry) {
        // References whose soldier no longer exists are cleared out in the same pass.
        return !entry || entry.Get() == soldier;
    });
}

bool ArmyController::TryGetFrontSoldier(Soldier*& soldier) const {
    // Ascending: the player's front is the last, the enemy's the first.
    const std::vector<Soldier*>& living = Ordered(false, true);
    soldier =
        living.empty() ? nullptr : (alliance == Alliance::Player ? living.back() : living.front());
    return soldier != nullptr;
}

void ArmyController::FightStep() {
    const std::vector<Soldier*>& frontFirst = Ordered(alliance == Alliance::Player, false);
    // Copied because a soldier's update may call TryGetFrontSoldier, which refills the sorted
    // buffer, and Remove changes `soldiers`. The copy holds references rather than pointers, so a
    // soldier destroyed during the loop reads as null and is skipped.
    snapshot_.assign(frontFirst.begin(), frontFirst.end());
    for (const engine::Ref<Soldier>& entry : snapshot_) {
        Soldier* soldier = entry.Get();
        if (!soldier) continue;
        // A soldier killed since its last step (by the other army, an arrow, or anyone after
        // its own step) is dropped before it would act again.
        if (!soldier->IsAlive()) {
            Remove(soldier);
            continue;
        }
        soldier->UpdatePlaying();
        if (!soldier->IsAlive()) Remove(soldier);
    }
}

}  // namespace Kelvo::Rankbrawl
