#pragma once

#include <memory>
#include <string>

#include "tests/e2e/ChildProcess.h"

namespace rankbrawl::e2e {

/// A virtual X display (Xvfb) on the first free display number, which the server picks itself
/// and tells through a pipe, so that parallel runs never race for a number. Ended with the
/// object.
class VirtualDisplay {
public:
    /// Throws std::runtime_error when the server does not start or tell its number in time;
    /// the server's own words are in `logFile`.
    VirtualDisplay(const std::string& logFile, int width = 1280, int height = 1024);

    /// What DISPLAY is set to for it, e.g. ":3".
    const std::string& Name() const { return name_; }
    ChildProcess& Server() { return *server_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

}  // namespace rankbrawl::e2e
