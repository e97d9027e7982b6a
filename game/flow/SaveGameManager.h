#pragma once

#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/services/KelvoAnalytics.h"
#include "game/flow/SaveData100.h"

namespace engine {
class KeyValueStore;
}

/// Keeps the player's progress, the number of the level to play, in "savegame.json" under the
/// key "SaveData100". The record is loaded once, when the manager is created; changes stay in
/// memory and reach the file only when the application pauses or quits. The file is kept in the
/// save-file store's folder (`--data-dir` sets it). Level results are reported to analytics.
class SaveGameManager : public Kelvo::Base::Singleton<SaveGameManager> {
public:
    SaveGameManager();
    ~SaveGameManager() override;

    /// The 1-based number of the level to play.
    int Level() const { return saveData.level; }
    int Coins() const { return saveData.coins; }
    /// Adds won coins (a negative amount adds nothing); the total stops at the int limit.
    void AddCoins(int amount);

    void OnLevelStarted();
    /// Reports the current level as completed, then moves on to the next one; does not save.
    void OnLevelDone();
    /// Reports the current level as failed; the number stays.
    void OnLevelFailed();

    /// Stores the record and writes the file. A write that fails is logged once by the store,
    /// leaves the old file as it was, and is tried again by the next save.
    void SaveAndSync();

    /// Saves on pausing; resuming does nothing.
    void OnPause(bool paused) override;
    void OnQuit() override;

protected:
    void OnAwake() override;

private:
    template <class T>
    T Load(const std::string& tag, T defaultValue);
    template <class T>
    void Save(const std::string& tag, const T& value);

    const std::string saveData100Tag = "SaveData100";
    SaveData100 saveData;
    std::unique_ptr<engine::KeyValueStore> file;
    std::unique_ptr<Kelvo::Base::KelvoAnalytics> analytics;
};
