#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rankbrawl::e2e {

using Seconds = std::chrono::duration<double>;

/// The environment a child gets: this process's own, with some variables set and some removed.
struct Environment {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
};

/// A program started by the driver, known by its process id, with its standard output and
/// error going to a log file. It is ended when the object goes, whatever happened: SIGTERM,
/// then SIGKILL if it has not gone within the grace time.
class ChildProcess {
public:
    /// Starts argv[0] (looked up in PATH); throws std::runtime_error when it cannot start.
    /// `extraFd` (when not negative) is passed on as the same descriptor number.
    ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
                 const std::string& logFile, int extraFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    /// Whether it has not exited yet (it is reaped when it has).
    bool Running();
    /// Waits for it to exit by itself; its exit code (128 + signal when a signal ended it), or
    /// nothing when it is still running after `timeout`.
    std::optional<int> WaitForExit(Seconds timeout);
    /// Asks it to end, then makes it; returns the exit code as WaitForExit does.
    int Stop(Seconds grace = Seconds(5));
    /// User plus system CPU time it has used so far, from /proc.
    Seconds CpuTime() const;

private:
    void Reap(int status);

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

struct ToolResult {
    /// 128 + signal when a signal ended it; -1 when it ran past its time and was killed.
    int exitCode = -1;
    std::string output;
};

/// Runs a short command-line tool to its end (at most `timeout`) and collects its standard
/// output; its standard error goes to the driver's.
ToolResult RunTool(const std::vector<std::string>& argv, const Environment& environment,
                   Seconds timeout = Seconds(20));

}  // namespace rankbrawl::e2e
