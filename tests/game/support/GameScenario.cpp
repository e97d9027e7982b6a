/*
 * Sets up the engine for a test with the repository's assets, an empty save folder and a fixed
 * random seed, and turns a player's actions into injected input events. Each action steps the
 * frames it needs, so events are handled in the order they are sent. The asset database and data
 * folders are set globally, so scenarios should follow one another and not overlap.
 */
#include "tests/game/support/GameScenario.h"

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/ValueAssets.h"

namespace Kelvo::Rankbrawl::testing {

// Climbs from this source file through support, game and tests to the repository root, so the
// tests need the source tree in place when they run.
std::filesystem::path RepoAssets() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "assets";
}

namespace {

// The process id keeps parallel test runs apart and the counter keeps scenarios within one run
// apart. A folder left by an earlier process with the same id is emptied first.
std::filesystem::path FreshSaveFolder() {
    static int counter = 0;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("rb-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

GameScenario::GameScenario() : saveFolder_(FreshSaveFolder()), assets_(RepoAssets().string()) {
    engine::AssetDatabase::SetCurrent(&assets_);
    engine::Application::SetPersistentDataPath(saveFolder_.string());
    engine::KeyValueStore::SetDefaultFolder(saveFolder_.string());
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::InitState(5);
}

GameScenario::~GameScenario() {
    engine::AssetDatabase::SetCurrent(nullptr);
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(saveFolder_, ignored);
}

bool GameScenario::Load(const std::string& scene, std::string* error) {
    return engine::SceneLoader(assets_).Load(scene, error);
}

void GameScenario::Step(int frames) {
    engine_.StepFrames(frames);
}

// Checks before each step and once after the last, so a condition that already holds costs no
// frame, and one met on the final frame still counts.
bool GameScenario::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        engine_.Step();
    }
    return done();
}

void GameScenario::MovePointer(engine::Vector2 screenPoint) {
    engine::Input::Inject(engine::InputEvent::PointerMove(screenPoint));
    engine_.Step();
    const auto* hand = assets_.Load<Kelvo::Base::Vector3Value>("values/HandPosition");
    StepUntil(
        [&] {
            // A hand position that was never set would never arrive, so there is nothing to wait
            // for. Running out of frames is not reported either.
            if (!hand || !hand->HasBeenSet()) return true;
            const engine::Vector3 at = hand->Value();
            return engine::Vector2::Distance({at.x, at.y}, screenPoint) < 0.5f;
        },
        60);
}

// Press and release get a frame each, so the game sees the button held for a frame.
void GameScenario::Click(engine::Vector2 screenPoint) {
    MovePointer(screenPoint);
    engine::Input::Inject(engine::InputEvent::PointerDown(0, screenPoint));
    engine_.Step();
    engine::Input::Inject(engine::InputEvent::PointerUp(0, screenPoint));
    engine_.Step();
}

void GameScenario::Click(const engine::ui::Button& button) {
    const auto* rect = button.Get<engine::ui::RectTransform>();
    if (!rect) return;
    const engine::Rect area = rect->ScreenRect();
    Click(area.Center());
}

engine::Vector2 GameScenario::ScreenPointOf(engine::Vector3 worldPoint) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return {};
    const engine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

std::string GameScenario::ErrorLines() const {
    std::string lines;
    for (const engine::LogLine& line : log_.Lines()) {
        if (line.level == engine::LogLevel::Error) lines += line.text + "\n";
    }
    return lines;
}

}  // namespace Kelvo::Rankbrawl::testing
