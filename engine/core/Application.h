#pragma once

#include <string>

namespace engine {

/// The running application: frame-rate setting, data folders, pause and quit.
class Application {
public:
    /// Frames per second the app loop aims at; -1 is the platform's default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// The folder the game's content is read from (the assets folder).
    static const std::string& DataPath();
    static void SetDataPath(std::string path);
    /// The folder the game may write to (save files).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static bool IsPaused();
    /// Pausing (focus lost, minimised) and resuming call OnPause on the live components once
    /// per change.
    static void SetPaused(bool paused);
    /// Calls OnQuit on the live components and asks the app loop to stop.
    static void Quit();
    static bool QuitRequested();
    /// Clears the pause and quit state (a new run in the same process: tests).
    static void Reset();

    /// A short device vibration; a logged no-op on the desktop.
    static void Vibrate();
};

}  // namespace engine
