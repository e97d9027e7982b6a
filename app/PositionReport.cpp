/*
 * Gathers what is on the window into one JSON object and writes it to a file for an outside
 * reader. AfterTurn decides whether a report is due, Describe builds it from the live scenes, and
 * Write puts it in place. Positions pass through ToWindow, which turns the engine's pixels into
 * the coordinates of pointer events. The object keeps only what lasts between turns: the scene
 * history, the time of the last report and a few flags.
 */
#include "app/PositionReport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/BasePanel.h"
#include "framework/ui/UiManager.h"
#include "game/battle/Soldier.h"
#include "game/flow/GameState.h"
#include "game/flow/LevelMode.h"
#include "game/flow/SaveGameManager.h"
#include "game/interaction/HandOverlay.h"

namespace rankbrawl {
namespace {

using nlohmann::json;

// The soldier's body, not its feet: where a tap picks it.
constexpr float kBodyHeight = 1.0f;

// Searches the enum's name table in order; a value without an entry gives "?", so the report still
// has a string in that place.
template <class E>
std::string_view NameOf(E value) {
    for (const auto& entry : engine::EnumNames<E>::values) {
        if (entry.value == value) return entry.name;
    }
    return "?";
}

// Screen pixels (origin bottom-left, y up) to window coordinates (origin top-left, y down).
engine::Vector2 ToWindow(engine::Vector2 pixel, const WindowGeometry& window) {
    // Drawn pixels can be denser than screen units. With a 540x960 window drawn at 1080x1920 both
    // factors are 0.5, and pixel (200, 1720) becomes (100, (1920 - 1720) * 0.5) = (100, 100). A
    // drawable side of 0 gives factor 1 instead of a division by zero.
    const float sx = window.drawableWidth > 0 ? static_cast<float>(window.width) /
                                                    static_cast<float>(window.drawableWidth)
                                              : 1.0f;
    const float sy = window.drawableHeight > 0 ? static_cast<float>(window.height) /
                                                     static_cast<float>(window.drawableHeight)
                                               : 1.0f;
    return {pixel.x * sx, (static_cast<float>(window.drawableHeight) - pixel.y) * sy};
}

// Without a main camera the soldiers are still listed, but with onScreen false and no x or y, so a
// reader must not count on those keys.
json Soldiers(engine::Engine& engine, const WindowGeometry& window) {
    json list = json::array();
    const engine::Camera* camera = engine::Camera::Main();
    for (const Kelvo::Rankbrawl::Soldier* soldier :
         engine.Scenes().FindAll<Kelvo::Rankbrawl::Soldier>()) {
        if (!soldier->IsAlive()) continue;
        json entry = {{"id", soldier->Owner().Handle().index},
                      {"army", NameOf(soldier->Alliance())},
                      {"slot", soldier->StartPosition()},
                      {"feeding", soldier->Feeding()}};
        if (camera) {
            const engine::Vector3 body =
                soldier->GetTransform().Position() + engine::Vector3(0, kBodyHeight, 0);
            const engine::Vector3 pixel = camera->WorldToScreenPoint(body);
            const engine::Vector2 at = ToWindow({pixel.x, pixel.y}, window);
            entry["x"] = at.x;
            entry["y"] = at.y;
            // The depth test comes first because a point behind the camera can still project to
            // coordinates inside the window. The right and bottom edges are outside: in a window
            // 540 wide, x = 540 is off. An off-screen soldier keeps its x and y.
            entry["onScreen"] = pixel.z > 0 && at.x >= 0 && at.y >= 0 &&
                                at.x < static_cast<float>(window.width) &&
                                at.y < static_cast<float>(window.height);
        } else {
            entry["onScreen"] = false;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// The middle and size of a UI element in window coordinates.
json Area(const engine::ui::RectTransform& rect, const WindowGeometry& window) {
    const engine::Rect area = rect.ScreenRect();
    const engine::Vector2 centre = ToWindow(area.Center(), window);
    // Screen pixels run upward, so YMin is the bottom edge and has the larger y once converted;
    // taking the right bottom corner keeps both sizes positive. At half scale in a 1080x1920
    // drawable, x 200 to 400 and y 100 to 300 give the middle (150, 860) and the corner (200,
    // 910), hence a size of 100 by 100.
    const engine::Vector2 corner = ToWindow({area.XMax(), area.YMin()}, window);
    return {{"x", centre.x},
            {"y", centre.y},
            {"width", 2 * (corner.x - centre.x)},
            {"height", 2 * (corner.y - centre.y)}};
}

// A button that cannot be pressed is still listed, with interactable false; one without a
// RectTransform is left out, as it has no area to report.
json Buttons(engine::Engine& engine, const WindowGeometry& window) {
    json list = json::array();
    for (const engine::ui::Button* button : engine.Scenes().FindAll<engine::ui::Button>()) {
        const auto* rect = button->Get<engine::ui::RectTransform>();
        if (!button->IsActiveAndEnabled() || !rect) continue;
        json entry = Area(*rect, window);
        entry["name"] = button->Owner().Name();
        entry["interactable"] = button->interactable;
        list.push_back(std::move(entry));
    }
    return list;
}

// Empty texts are skipped, since they show nothing to read.
json Texts(engine::Engine& engine, const WindowGeometry& window) {
    json list = json::array();
    for (const engine::ui::Text* text : engine.Scenes().FindAll<engine::ui::Text>()) {
        const auto* rect = text->Get<engine::ui::RectTransform>();
        if (!text->IsActiveAndEnabled() || !rect || text->text.empty()) continue;
        json entry = Area(*rect, window);
        entry["text"] = text->text;
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace

PositionReport::PositionReport(std::string file, Clock::duration interval)
    : file_(std::move(file)), interval_(interval) {}

// Looks only at the folder and at what the name stands for; it creates nothing, so a later write
// can still fail. The error text is set only when the result is false.
bool PositionReport::CanWrite(const std::string& file, std::string& error) {
    const std::filesystem::path path(file);
    // A bare name such as "report.json" has no parent path, so the working folder is tested in its
    // place.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "--report-positions " + file + ": there is no folder " + folder.string();
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = "--report-positions " + file + ": is a folder, not a file";
        return false;
    }
    return true;
}

void PositionReport::AfterTurn(engine::Engine& engine, const WindowGeometry& window,
                               Clock::time_point now, bool stepped) {
    if (!stepped) {
        // A turn without a frame writes only on entering a pause, and only if a report has been
        // written before. The flag stops further reports during the same pause; the next stepped
        // frame clears it.
        if (!engine::Application::IsPaused() || pauseWritten_ || !written_) return;
        pauseWritten_ = true;
    } else {
        pauseWritten_ = false;
        const std::string& scene = engine.Scenes().ActiveScene().Name();
        // Compared with the last entry alone, so going from A to B and back to A is kept as three
        // names. The history is updated before the interval test, so a short visit to a scene is
        // not lost.
        const bool sceneChanged = scenes_.empty() || scenes_.back() != scene;
        if (sceneChanged) scenes_.push_back(scene);
        // With the default 100 ms and frames 16 ms apart, a write at 0 is followed by one at 112
        // ms: the frame at 96 ms is too early.
        if (written_ && !sceneChanged && now - lastWrite_ < interval_) return;
    }
    written_ = true;
    // Set before the write is tried, so after a failure stepped frames wait out the interval again
    // instead of trying each time.
    lastWrite_ = now;
    nlohmann::json report = Describe(engine, window);
    // Added here because Describe is static and knows only the present scene.
    report["scenes"] = scenes_;
    if (!Write(report) && !failureTold_) {
        failureTold_ = true;
        std::fprintf(stderr, "rankbrawl: cannot write the position report %s\n", file_.c_str());
    }
}

// The first keys are always present. State, level, coins, panel and hand appear only when the
// object behind them is found, so a missing key means "not there yet", not zero.
json PositionReport::Describe(engine::Engine& engine, const WindowGeometry& window) {
    json report = {{"frame", engine::Time::FrameCount()},
                   {"paused", engine::Application::IsPaused()},
                   {"time", engine::Time::TimeSinceStartAsDouble()},
                   {"unscaledTime", engine::Time::UnscaledTimeAsDouble()},
                   {"scene", engine.Scenes().ActiveScene().Name()},
                   {"window", {{"width", window.width}, {"height", window.height}}}};
    if (const auto* mode = engine.Scenes().Find<Kelvo::Rankbrawl::LevelMode>()) {
        // The mode can exist before it has a state; the key is then left out.
        if (const GameStateValue* state = mode->gameState.Get()) {
            report["state"] = NameOf(state->Value());
        }
    }
    // Found, not asked for as singletons: asking logs an error while there is none (the loader).
    if (const auto* save = engine.Scenes().Find<SaveGameManager>()) {
        report["level"] = save->Level();
        report["coins"] = save->Coins();
    }
    if (const auto* ui = engine.Scenes().Find<Kelvo::Base::UiManager>()) {
        if (const Kelvo::Base::BasePanel* panel = ui->GetCurrentPanel()) {
            report["panel"] = panel->Owner().Name();
        }
    }
    if (const HandOverlay* hand = engine.Scenes().Find<HandOverlay>()) {
        const engine::Vector2 at = ToWindow(hand->HandScreenPoint(), window);
        report["hand"] = {{"x", at.x}, {"y", at.y}};
    }
    report["soldiers"] = Soldiers(engine, window);
    report["buttons"] = Buttons(engine, window);
    report["texts"] = Texts(engine, window);
    return report;
}

// The new report is completed under a second name in the same folder and then moved over the old
// one. Until the move succeeds, the previous report stays readable.
bool PositionReport::Write(const json& report) {
    const std::string temporary = file_ + ".tmp";
    {
        // The inner block closes the stream before the rename, so the file is complete and no
        // longer held open when it moves.
        std::ofstream out(temporary, std::ios::trunc);
        // A text that is not UTF-8 is written with replacement characters, not thrown about.
        out << report.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        // Flushing before the test brings out errors that buffering would hide, such as a full
        // disk. A file that did not open fails the same test.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file_, ec);
    return !ec;
}

}  // namespace rankbrawl
