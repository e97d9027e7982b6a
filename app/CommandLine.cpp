/*
 * Turns the argument list into options in one pass from left to right, then checks combinations
 * that no single argument can judge. The pass stops at the first error, and the combination checks
 * run only when every argument was accepted by itself. An option that takes a value moves the loop
 * index past it, so the value is not read again as an option. Options left unset keep their
 * defaults or stay absent, which later code can tell apart from a value that was given.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace rankbrawl {
namespace {

// The whole text must be a number: "12x" stops before the end and fails, as do an empty text, a
// leading space or plus sign, and a value too large for long. A text such as "12x" may still leave
// 12 in out, so callers use out only after a true result.
bool ParseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

// Window sides: whole pixels, as large as a render target may be.
bool ParseSide(const std::string& text, int& out) {
    // Parsed into a local first, so a refused text leaves the caller's side as it was. The range
    // check comes before the cast, which therefore cannot lose digits: 8192 passes, 0 and 8193 do
    // not.
    long value = 0;
    if (!ParseCount(text, value) || value < 1 || value > 8192) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// The defaults and rules are written out by hand here, so a change to the window size in Options
// or to what the parser accepts needs the same change in this text.
std::string UsageText() {
    return "usage: rankbrawl [options]\n"
           "       rankbrawl check-assets [DIR]\n"
           "\n"
           "  --help          show this text and exit\n"
           "  --version       show the version and exit\n"
           "  --headless      run without a window\n"
           "  --frames N      step N frames, then exit\n"
           "  --assets DIR    read the game's data from DIR (default: the assets folder\n"
           "                  beside the executable, else the one of the source tree it\n"
           "                  was built from)\n"
           "  --data-dir DIR  keep save files in DIR\n"
           "  --scene NAME    open scenes/NAME.json of the data first; it must exist\n"
           "                  (default: Loader, which loads Main, or an empty scene when\n"
           "                  there is no Loader)\n"
           "  --width N       window width (default: 540)\n"
           "  --height N      window height (default: 960)\n"
           "  --fullscreen    fill the display\n"
           "  --screenshot FILE  render --frames N frames (default 1) offscreen,\n"
           "                  write the last one to FILE as a PNG, and exit\n"
           "  --report-positions FILE  test mode: ten times a second, write to FILE\n"
           "                  as JSON the frame count, game time, scene, level phase,\n"
           "                  and the window positions of the hand, the soldiers, the\n"
           "                  active buttons and the texts shown (window coordinates,\n"
           "                  from the top-left corner)\n"
           "\n"
           "  A window needs a display; without one, run --headless, or render\n"
           "  offscreen with --screenshot FILE --frames N.\n"
           "\n"
           "  check-assets [DIR]  load every asset, template and scene under DIR\n"
           "                      (default: the game's data folder, found as for a run),\n"
           "                      print each problem; exit 1 when there is one, 0 when\n"
           "                      there is none\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    // A reference into the result, so what was parsed before an error is returned along with it.
    Options& options = result.options;
    std::size_t first = 0;
    // The command counts only as the first argument; anywhere else the word is treated like any
    // other argument.
    if (!args.empty() && args[0] == "check-assets") {
        options.command = Command::CheckAssets;
        first = 1;
    }
    for (std::size_t i = first; i < args.size(); ++i) {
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
                result.error =
                    "--frames needs a whole number of frames, 0 or more, not '" + args[i] + "'";
            } else {
                options.frames = count;
            }
        } else if (arg == "--assets") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                // The value is looked at before the index moves, and an empty one counts as
                // missing.
                result.error = "--assets needs a folder";
            } else if (options.assetsDir) {
                // Unlike the other options with a value, where the last one given wins, a second
                // data folder is refused.
                result.error = "the data folder is given twice, as '" + *options.assetsDir +
                               "' and '" + args[i + 1] + "'";
            } else {
                options.assetsDir = args[++i];
            }
        } else if (arg == "--data-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.error = "--data-dir needs a folder";
            } else {
                options.dataDir = args[++i];
            }
        } else if (arg == "--scene") {
            // A leading dash is refused too, so "--scene --headless" reports a missing name
            // instead of taking the next option as a scene.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("-")) {
                result.error = "--scene needs a scene name";
            } else {
                options.scene = args[++i];
            }
        } else if (arg == "--width" || arg == "--height") {
            // Both sides share one branch; the reference selects which field ParseSide fills.
            int& side = arg == "--width" ? options.width : options.height;
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a number of pixels";
            } else if (!ParseSide(args[++i], side)) {
                result.error =
                    arg + " needs a whole number of pixels, 1 to 8192, not '" + args[i] + "'";
            }
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.error = "--screenshot needs a file to write";
            } else {
                options.screenshot = args[++i];
            }
        } else if (arg == "--report-positions") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.error = "--report-positions needs a file to write";
            } else {
                options.reportPositions = args[++i];
            }
        } else if (options.command == Command::CheckAssets && !arg.starts_with("-")) {
            // The bare folder and --assets fill the same field, so "check-assets a b" and
            // "check-assets --assets a b" both end in this error. Without the command a bare word
            // is an unknown option.
            if (options.assetsDir) {
                result.error = "check-assets reads one folder, not also '" + arg + "'";
            } else {
                options.assetsDir = arg;
            }
        } else {
            result.error = "unknown option '" + arg + "'";
        }
        // Leaving at once keeps the first error from being overwritten by a later argument.
        if (!result.error.empty()) return result;
    }
    // Testing frames as an optional asks whether it was given, so --frames 0 is refused here as
    // well.
    if (options.command == Command::CheckAssets && (options.headless || options.frames)) {
        result.error = "--headless and --frames do not go with check-assets";
    } else if (options.screenshot && options.headless) {
        result.error = "--screenshot draws a picture; it does not go with --headless";
    } else if (options.reportPositions && (options.headless || options.screenshot)) {
        // Headless together with a screenshot was caught by the branch before, so exactly one of
        // the two is set here and the message names the right one.
        result.error = "--report-positions reports on the window; it does not go with " +
                       std::string(options.headless ? "--headless" : "--screenshot");
    } else if (options.screenshot && options.frames == 0) {
        // An absent count does not equal 0, so --screenshot alone passes and only an explicit
        // --frames 0 ends here.
        result.error = "--screenshot needs at least one frame";
    }
    return result;
}

}  // namespace rankbrawl
