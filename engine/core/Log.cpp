/*
 * Sends each line either to the innermost live capture or, if it reaches the minimum level, to
 * stderr. Captures form a stack: each one remembers the one that was current when it was made and
 * puts it back when it ends, so they must end in the reverse order of their making.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

LogCapture* currentCapture = nullptr;
LogLevel minimumLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug: ";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (currentCapture) {
        currentCapture->lines_.push_back({level, std::string(text)});
        return;
    }
    if (level < minimumLevel) return;
    // A string_view need not end in a null, so the precision tells printf how many bytes to read.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { minimumLevel = level; }

LogLevel Log::MinimumLevel() { return minimumLevel; }

LogCapture::LogCapture() : outer_(currentCapture) { currentCapture = this; }

LogCapture::~LogCapture() { currentCapture = outer_; }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// An empty fragment is found in every text, so the default argument counts all lines of the level.
std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    std::size_t count = 0;
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace engine
