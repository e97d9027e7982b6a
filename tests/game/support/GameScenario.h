#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"

namespace Kelvo::Rankbrawl::testing {

/// The repository's assets folder.
std::filesystem::path RepoAssets();

/// Plays the game's real scenes from assets/ headless, as a player would: frames stepped at
/// 1/60 s, clicks and touches injected at screen points, save files in a folder of its own.
/// Every log line is captured; ErrorLines() lists the errors.
class GameScenario {
public:
    GameScenario();
    ~GameScenario();
    GameScenario(const GameScenario&) = delete;
    GameScenario& operator=(const GameScenario&) = delete;

    /// Loads scenes/NAME.json as the active scene; false (with the reason) when it fails.
    bool Load(const std::string& scene, std::string* error = nullptr);
    void Step(int frames = 1);
    /// Steps until `done` holds, at most maxFrames; whether it came to hold.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    /// Moves the pointer and steps until the hand pointer has caught up with it (at most a
    /// second), as a player's hand is where they tap before they tap.
    void MovePointer(engine::Vector2 screenPoint);
    /// Moves there, then a press and a release, one frame each.
    void Click(engine::Vector2 screenPoint);
    /// Clicks the middle of a button as the screen shows it.
    void Click(const engine::ui::Button& button);
    /// Where the main camera shows a world point, in screen pixels.
    static engine::Vector2 ScreenPointOf(engine::Vector3 worldPoint);

    /// The error lines logged so far, one text each, for a test's failure message.
    std::string ErrorLines() const;
    std::size_t ErrorCount() const { return log_.Count(engine::LogLevel::Error); }
    const engine::LogCapture& Log() const { return log_; }

    engine::Engine& GetEngine() { return engine_; }
    engine::AssetDatabase& Assets() { return assets_; }
    const std::filesystem::path& SaveFolder() const { return saveFolder_; }

private:
    std::filesystem::path saveFolder_;
    engine::Engine engine_;
    engine::AssetDatabase assets_;
    engine::LogCapture log_;
};

}  // namespace Kelvo::Rankbrawl::testing
