/*
 * Holds the application's settings and its pause and quit flags in one static record, apart from
 * the life of an engine. SetPaused and Quit act only when the flag changes: they store it, then
 * tell the current engine's components. With no engine the flag is still kept.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct ApplicationState {
    int targetFrameRate = -1;
    std::string dataPath = "assets";
    std::string persistentDataPath = ".";
    bool paused = false;
    bool quitRequested = false;
};

// Built on first use, so it is ready even for a call made during static initialisation.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

const std::string& Application::DataPath() { return State().dataPath; }
void Application::SetDataPath(std::string path) { State().dataPath = std::move(path); }
const std::string& Application::PersistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) {
    State().persistentDataPath = std::move(path);
}

bool Application::IsPaused() { return State().paused; }

void Application::SetPaused(bool paused) {
    if (State().paused == paused) return;
    State().paused = paused;
    if (Engine* engine = Engine::TryCurrent()) engine->DispatchPause(paused);
}

void Application::Quit() {
    if (State().quitRequested) return;
    // Set before the dispatch, so a Quit called from an OnQuit hook returns at once.
    State().quitRequested = true;
    if (Engine* engine = Engine::TryCurrent()) engine->DispatchQuit();
}

bool Application::QuitRequested() { return State().quitRequested; }

// Calls no hooks, and leaves the frame rate and the folders as they were.
void Application::Reset() {
    State().paused = false;
    State().quitRequested = false;
}

void Application::Vibrate() { Log::Debug("vibrate"); }

}  // namespace engine
