#include "app/CommandLine.h"

#include <charconv>

namespace rankbrawl {
namespace {

bool ParseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

std::string UsageText() {
    return "usage: rankbrawl [options]\n"
           "\n"
           "  --help          show this text and exit\n"
           "  --version       show the version and exit\n"
           "  --headless      run without a window\n"
           "  --frames N      step N frames, then exit\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& options = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            long count = 0;
            if (i + 1 >= args.size()) {
                result.error = "--frames needs a number of frames";
            } else if (!ParseCount(args[++i], count)) {
                result.error = "--frames needs a whole number of frames, 0 or more, not '" +
                               args[i] + "'";
            } else {
                options.frames = count;
            }
        } else {
            result.error = "unknown option '" + arg + "'";
        }
        if (!result.error.empty()) return result;
    }
    return result;
}

}  // namespace rankbrawl
