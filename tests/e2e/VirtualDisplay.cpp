/*
 * Starts Xvfb as a child process and holds the constructor until the server has told its display
 * number, so a finished object has a name that clients can connect to. The number comes back
 * through a pipe: the child gets the write end, the constructor reads the other, and the text
 * before the first newline becomes the name. A failure at any stage throws, and the server started
 * by then is released with its member.
 */
#include "tests/e2e/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace rankbrawl::e2e {
namespace {

// A loaded machine may take a while to start the server.
constexpr auto kStartTimeout = std::chrono::seconds(30);

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& logFile, int width, int height) {
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    try {
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(number[1]), "-screen",
                                     "0", screen, "-nolisten", "tcp", "-noreset"},
            Environment{}, logFile, number[1]);
    } catch (...) {
        close(number[0]);
        close(number[1]);
        throw;
    }
    // As long as this copy of the write end is open, a server that dies early gives no end of
    // file, and the loop below would sit out the whole timeout.
    close(number[1]);
    // The server writes the number and a newline once it accepts clients.
    std::string told;
    const auto end = std::chrono::steady_clock::now() + kStartTimeout;
    while (told.find('\n') == std::string::npos) {
        // Worked out anew each turn, so interrupted polls and partial reads share one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{number[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t got = read(number[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // The text may come in pieces: "1" and then "2\n" make the name ":12".
        told.append(buffer, static_cast<std::size_t>(got));
    }
    close(number[0]);
    const std::size_t newline = told.find('\n');
    if (newline == std::string::npos || newline == 0) {
        throw std::runtime_error("Xvfb did not tell its display number within " +
                                 std::to_string(kStartTimeout.count()) + " s; see " + logFile);
    }
    name_ = ":" + told.substr(0, newline);
}

}  // namespace rankbrawl::e2e
