/*
 * Starts programs with fork and exec, waits for them with a time limit and turns their wait status
 * into one exit code. Launch is shared by both ways in: ChildProcess sends output to a log file
 * and keeps the process id for later polling and stopping, while RunTool reads output through a
 * pipe and returns once the tool has ended. A child is reaped once, and ChildProcess keeps the
 * code from then on, because the process id may be given to another process afterwards.
 */
#include "tests/e2e/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rankbrawl::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = std::chrono::milliseconds(10);

// A signal's number is added to 128, as shells do: a child ended by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const Environment& environment,
                            int outFd, int extraFd, int errorPipe) {
    // Should the driver die, whatever the way, the child goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (outFd >= 0) {
        // The copy made by dup2 does not inherit close-on-exec, so it survives the exec while the
        // original can go.
        dup2(outFd, STDOUT_FILENO);
        if (outFd != STDOUT_FILENO) close(outFd);
    }
    if (extraFd >= 0) {
        // Only the close-on-exec bit is cleared; the descriptor keeps its number and its other
        // flags.
        const int flags = fcntl(extraFd, F_GETFD);
        fcntl(extraFd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    // Removals come first, so a variable that is in both lists ends up set.
    for (const std::string& name : environment.unset)
        unsetenv(name.c_str());
    for (const auto& [name, value] : environment.set)
        setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // execvp returns only on failure. Its errno is saved at once, since the write below could
    // change it, and is sent to the parent, which throws with it.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    // _exit leaves out the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
}

// Forks and execs; throws when the program cannot be started. The returned child has not
// necessarily got far, but it has passed exec.
pid_t Launch(const std::vector<std::string>& argv, const Environment& environment, int outFd,
             int errFd, int extraFd) {
    if (argv.empty()) throw std::runtime_error("no program to start");
    int errorPipe[2];
    // This pipe tells whether the exec worked. Close-on-exec shuts the child's write end when it
    // succeeds, so the parent reads end of file; when it fails, the parent reads the errno
    // instead.
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    const pid_t pid = fork();
    if (pid < 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    }
    if (pid == 0) {
        close(errorPipe[0]);
        // This must come before ExecChild, which closes outFd: for ChildProcess both are the same
        // log descriptor. A negative errFd leaves the driver's own standard error in place.
        if (errFd >= 0) dup2(errFd, STDERR_FILENO);
        ExecChild(argv, environment, outFd, extraFd, errorPipe[1]);
    }
    // While the parent held its own write end open, the read below would never see end of file.
    close(errorPipe[1]);
    int error = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    if (got > 0) {
        int status = 0;
        // The child that failed to exec is reaped here, as no object will hold its id.
        waitpid(pid, &status, 0);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
                           const std::string& logFile, int extraFd) {
    // Appending keeps what the log already holds, and keeps output and error from overwriting each
    // other.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        throw std::runtime_error("cannot open the log " + logFile + ": " + std::strerror(errno));
    }
    try {
        pid_ = Launch(argv, environment, log, log, extraFd);
    } catch (...) {
        close(log);
        throw;
    }
    // The child has its own copies of the descriptor by now.
    close(log);
}

ChildProcess::~ChildProcess() {
    Stop();
}

void ChildProcess::Reap(int status) {
    exitCode_ = ExitCodeOf(status);
}

bool ChildProcess::Running() {
    // Once the exit code is known the id is not waited for again.
    if (exitCode_ || pid_ <= 0) return false;
    int status = 0;
    // WNOHANG makes this return 0 at once while the child still runs.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) Reap(status);
    return !exitCode_;
}

// The child is looked at before the clock, so even a zero timeout gives the code of one that has
// already exited.
std::optional<int> ChildProcess::WaitForExit(Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    while (Running()) {
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(kPollStep);
    }
    return exitCode_;
}

int ChildProcess::Stop(Seconds grace) {
    // Running also reaps, so a child that ended by itself gets no signal and its own code is
    // returned.
    if (!Running()) return exitCode_.value_or(-1);
    kill(pid_, SIGTERM);
    if (std::optional<int> code = WaitForExit(grace)) return *code;
    // SIGKILL cannot be caught or ignored, so the wait after it needs no time limit.
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) Reap(status);
    return exitCode_.value_or(-1);
}

Seconds ChildProcess::CpuTime() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name, in parentheses, may hold spaces: the fields are counted after it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return Seconds(0);
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3, utime field 14 and stime field 15.
    long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::atoll(field.c_str());
        if (index == 15) stime = std::atoll(field.c_str());
    }
    // The times are in clock ticks: at 100 ticks a second, 120 user and 30 system ticks make 1.5
    // s.
    return Seconds(static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

ToolResult RunTool(const std::vector<std::string>& argv, const Environment& environment,
                   Seconds timeout) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    pid_t pid;
    try {
        pid = Launch(argv, environment, out[1], -1, -1);
    } catch (...) {
        close(out[0]);
        close(out[1]);
        throw;
    }
    // Only the tool may hold the write end now, or the loop would not see end of file when it
    // exits.
    close(out[1]);
    ToolResult result;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{out[0], POLLIN, 0};
        // Each wait is cut to the time that is left, so a tool that keeps printing cannot stretch
        // the limit.
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // Zero means that the time ran out; a negative result is a failed poll and does not
            // count as a timeout.
            timedOut = ready == 0;
            break;
        }
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    // The kill has to come before the wait, which would otherwise block for as long as the tool
    // runs.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool killed for its time gives -1 and not 137, so it can be told from one that was killed
    // by something else.
    result.exitCode = timedOut ? -1 : ExitCodeOf(status);
    return result;
}

}  // namespace rankbrawl::e2e
