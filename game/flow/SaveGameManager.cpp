/*
 * Holds the progress record in memory between one load at wake-up and the saves on pause and quit.
 * Level results go to analytics under the number being played, and only a completed level advances
 * that number. Coin and level changes touch the record alone, so they are lost if the process ends
 * before a save.
 */
#include "game/flow/SaveGameManager.h"

#include <limits>

#include "engine/data/KeyValueStore.h"
#include "engine/data/TypeRegistry.h"
#include "framework/services/KelvoAnalyticsPelsa.h"

RB_REGISTER_COMPONENT(SaveGameManager, "SaveGameManager");

namespace {

constexpr const char* kFileName = "savegame.json";

}  // namespace

SaveGameManager::SaveGameManager() = default;
SaveGameManager::~SaveGameManager() = default;

void SaveGameManager::OnAwake() {
    Singleton::OnAwake();
    file = std::make_unique<engine::KeyValueStore>(kFileName);
    // A missing file or key gives the default; a damaged file is kept aside by the store.
    saveData = Load(saveData100Tag, SaveData100{});
    analytics = std::make_unique<Kelvo::Base::KelvoAnalyticsPelsa>();
}

void SaveGameManager::OnLevelStarted() {
    if (analytics) analytics->OnLevelStarted(saveData.level);
}

void SaveGameManager::OnLevelDone() {
    // The report goes out before the increment: finishing level 3 reports 3 and leaves 4 as the
    // level to play.
    if (analytics) analytics->OnLevelCompleted(saveData.level);
    ++saveData.level;
}

void SaveGameManager::OnLevelFailed() {
    if (analytics) analytics->OnLevelFailed(saveData.level);
}

void SaveGameManager::SaveAndSync() {
    // A manager that lost the role to another was never loaded: it must not write its defaults.
    if (!file) return;
    Save(saveData100Tag, saveData);
    file->Sync();
}

void SaveGameManager::OnPause(bool paused) {
    if (paused) SaveAndSync();
}

void SaveGameManager::OnQuit() {
    SaveAndSync();
}

template <class T>
T SaveGameManager::Load(const std::string& tag, T defaultValue) {
    return file->Load(tag, std::move(defaultValue));
}

template <class T>
void SaveGameManager::Save(const std::string& tag, const T& value) {
    file->Save(tag, value);
}

void SaveGameManager::AddCoins(int amount) {
    if (amount <= 0) return;
    // The sum is widened first because int addition could overflow: 2147483647 coins plus 1 gives
    // 2147483648 here, which is then cut back to 2147483647.
    const long long total = static_cast<long long>(saveData.coins) + amount;
    saveData.coins = total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                             : static_cast<int>(total);
}
