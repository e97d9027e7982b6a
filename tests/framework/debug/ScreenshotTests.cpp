/*
 * Runs the screenshot component from end to end, from JSON settings and key events to PNG files on
 * disk. The base fixture gives each test its own temporary folder, points the data path into it
 * and fixes the clock, so file names are known beforehand. Tests start a take with the key or by a
 * direct call, then check the files and the log, which shows what was taken, in which order and
 * why a take stopped. Names, sizes and failures need no GL; a derived fixture installs the real
 * renderer and looks at decoded pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Screen.h"
#include "framework/debug/Screenshot.h"
#include "tests/engine/render/RenderFixture.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-but-set-variable"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::Camera;
using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::fixtures::ArenaFixture;
using engine::fixtures::Child;
using engine::fixtures::GlContext;

// 2024-01-31 12:00:05 local time.
std::tm FixedTime(int second = 5) {
    // The struct counts years from 1900 and months from 0. Only the second is a parameter, which
    // is enough to get a new set of file names.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = 12;
    t.tm_min = 0;
    t.tm_sec = second;
    return t;
}
// Must stay in step with FixedTime() and its default second, as the expected file names are built
// from it.
const std::string kStamp = "2024-01-31_12-00-05";

// Small sizes keep the software rasteriser quick.
const char* kShooter = R"({
  "name": "Shooter",
  "components": [{"class": "Screenshot",
    "iosResolutions": [{"name": "Small", "portraitWidth": 48, "portraitHeight": 80},
                       {"name": "Tall", "portraitWidth": 60, "portraitHeight": 100}],
    "iconResolution": {"name": "Icon", "portraitWidth": 32, "portraitHeight": 32},
    "android_width": 40, "android_height": 24, "pc_width": 64, "pc_height": 36}]
})";
// Names no fields, so the component keeps the defaults set in code.
const char* kDefaults = R"({"name": "Defaults", "components": [{"class": "Screenshot"}]})";
// Each field set here differs from its default, so one that is not read from data shows up.
const char* kEverything = R"({
  "name": "Everything",
  "components": [{"class": "Screenshot", "screenshot_iOS": false, "iOS_isPortrait": false,
    "icon": true, "screenshot_Android": true, "screenshot_PC": true, "texFormat": "RGBA32",
    "android_width": 10, "android_height": 20, "pc_width": 30, "pc_height": 40, "enlarge": 3,
    "screenshotKey": "F9", "iosResolutions": [{"name": "Only", "portraitWidth": 7,
    "portraitHeight": 9}], "iconResolution": {"name": "Logo", "portraitWidth": 5,
    "portraitHeight": 6}}]
})";

struct Png {
    bool valid = false;
    int width = 0;
    int height = 0;
    int colourType = -1;  // 2: RGB, 6: RGBA
};

// A file that cannot be opened gives an empty result and no error, so callers that compare bytes
// must also check that there are some.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size and colour type from the IHDR chunk.
Png ReadHeader(const fs::path& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    Png png;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The colour type at offset 25 is the last byte needed, hence 26. The length is tested first
    // because the comparisons that follow read from the buffer without checking.
    if (bytes.size() < 26 || !std::equal(signature, signature + 8, bytes.begin())) return png;
    if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") return png;
    // PNG stores numbers with the high byte first: 00 00 04 DA is 4 * 256 + 218 = 1242. Widening
    // to 32 unsigned bits before the shift keeps a high byte of 0x80 or more out of the sign bit
    // of an int.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{bytes[at]} << 24) |
                                (std::uint32_t{bytes[at + 1]} << 16) |
                                (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3]);
    };
    png.valid = true;
    // The signature takes 8 bytes, then come the chunk's length and type with 4 each, so the width
    // starts at 16 and the height at 20.
    png.width = be32(16);
    png.height = be32(20);
    png.colourType = bytes[25];
    return png;
}

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel test runs apart, and the counter keeps tests within one
        // process apart.
        root = fs::temp_directory_path() /
               ("rb-shots-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Only the data folder is made. The screenshots folder beside it is left for the component
        // to create.
        fs::create_directories(root / "data");
        dataPath = (root / "data").string();
        Application::SetDataPath(dataPath);
        // The same directory as dataPath + "/../screenshots", written without the detour. File
        // checks use this form; names and log lines are compared with the other.
        folder = root / "screenshots";
        Screenshot::SetLocalTimeSource([] { return FixedTime(); });
        arena.data.WriteAll({{"templates/Shooter.json", kShooter},
                             {"templates/Defaults.json", kDefaults},
                             {"templates/Everything.json", kEverything}});
    }
    void TearDown() override {
        // The clock source and the data path are static, so they are put back for tests that run
        // later in the process. An empty source means the real clock.
        Screenshot::SetLocalTimeSource({});
        Application::SetDataPath("assets");
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        fs::remove_all(root, ignored);
    }

    Screenshot& SpawnShooter(const char* name = "templates/Shooter") {
        // The pointer is used unchecked, so the named template must have a Screenshot component.
        return *engine::Spawn(arena.data.Assets().LoadTemplate(name)).Get<Screenshot>();
    }
    // Spells the path as the component logs it, with the "..", because log lines are compared as
    // text.
    std::string Shot(const std::string& file) const { return dataPath + "/../screenshots/" + file; }
    // The file names in the screenshots folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code error;
        // A folder that was never created counts as having no files, so a test can check that
        // nothing was written.
        if (!fs::is_directory(folder, error)) return names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void ExpectPng(const std::string& file, int width, int height, int colourType = 2) const {
        const Png png = ReadHeader(folder / file);
        // Leaves this helper only; the calling test goes on to its next check.
        ASSERT_TRUE(png.valid) << file;
        EXPECT_EQ(png.width, width) << file;
        EXPECT_EQ(png.height, height) << file;
        EXPECT_EQ(png.colourType, colourType) << file;
    }
    // The key is down for exactly `frames` frames. Its release is seen in one more frame, which
    // takes no picture, so two sizes and four frames give eight files written.
    void Hold(KeyCode key, int frames) {
        Input::Inject(InputEvent::KeyDown(key));
        arena.data.GetEngine().StepFrames(frames);
        Input::Inject(InputEvent::KeyUp(key));
        arena.data.GetEngine().Step();
    }

    ArenaFixture arena;
    fs::path root;
    fs::path folder;
    std::string dataPath;
};

TEST_F(ScreenshotTest, DefaultsAreTheStoreSetOnF8) {
    Screenshot& shot = SpawnShooter("templates/Defaults");
    EXPECT_TRUE(shot.screenshot_iOS);
    EXPECT_TRUE(shot.iOS_isPortrait);
    EXPECT_FALSE(shot.icon);
    EXPECT_FALSE(shot.screenshot_Android);
    EXPECT_FALSE(shot.screenshot_PC);
    EXPECT_EQ(shot.texFormat, Screenshot::TextureFormat::RGB24);
    EXPECT_EQ(shot.android_width, 800);
    EXPECT_EQ(shot.android_height, 480);
    EXPECT_EQ(shot.pc_width, 1600);
    EXPECT_EQ(shot.pc_height, 900);
    EXPECT_EQ(shot.enlarge, 1);
    EXPECT_EQ(shot.screenshotKey, KeyCode::F8);
    struct Row {
        const char* name;
        int width;
        int height;
    };
    const Row rows[] = {
        {"iPhone-5.5", 1242, 2208}, {"iPhone-6.5", 1242, 2688}, {"iPadPro-12.9", 2048, 2732}};
    ASSERT_EQ(shot.iosResolutions.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shot.iosResolutions[i].name, rows[i].name);
        EXPECT_EQ(shot.iosResolutions[i].portraitWidth, rows[i].width) << rows[i].name;
        EXPECT_EQ(shot.iosResolutions[i].portraitHeight, rows[i].height) << rows[i].name;
    }
    EXPECT_EQ(shot.iconResolution.name, "Icon");
    EXPECT_EQ(shot.iconResolution.portraitWidth, 2048);
    EXPECT_EQ(shot.iconResolution.portraitHeight, 2048);

    const IosResolution constructed("Pad", 3, 4);
    // Both sizes are ints, so swapped constructor parameters would compile without a word.
    EXPECT_EQ(constructed.portraitWidth, 3) << "width comes first";
    EXPECT_EQ(constructed.portraitHeight, 4);
}

TEST_F(ScreenshotTest, EveryFieldIsReadFromData) {
    Screenshot& shot = SpawnShooter("templates/Everything");
    EXPECT_FALSE(shot.screenshot_iOS);
    EXPECT_FALSE(shot.iOS_isPortrait);
    EXPECT_TRUE(shot.icon);
    EXPECT_TRUE(shot.screenshot_Android);
    EXPECT_TRUE(shot.screenshot_PC);
    EXPECT_EQ(shot.texFormat, Screenshot::TextureFormat::RGBA32);
    EXPECT_EQ(shot.android_width, 10);
    EXPECT_EQ(shot.android_height, 20);
    EXPECT_EQ(shot.pc_width, 30);
    EXPECT_EQ(shot.pc_height, 40);
    EXPECT_EQ(shot.enlarge, 3);
    EXPECT_EQ(shot.screenshotKey, KeyCode::F9);
    ASSERT_EQ(shot.iosResolutions.size(), 1u);
    EXPECT_EQ(shot.iosResolutions[0].name, "Only");
    EXPECT_EQ(shot.iosResolutions[0].portraitWidth, 7);
    EXPECT_EQ(shot.iosResolutions[0].portraitHeight, 9);
    EXPECT_EQ(shot.iconResolution.name, "Logo");
    EXPECT_EQ(shot.iconResolution.portraitWidth, 5);
    EXPECT_EQ(shot.iconResolution.portraitHeight, 6);
}

TEST_F(ScreenshotTest, NamesCarryThePlatformSizeAndLocalTime) {
    EXPECT_EQ(Screenshot::TimeStamp(), kStamp);
    EXPECT_EQ(Screenshot::IosScreenShotName("iOS_iPhone-5.5", kStamp),
              dataPath + "/../screenshots/iOS_iPhone-5.5_2024-01-31_12-00-05.png");
    // Unlike the iOS form, this one adds "screen_" and the pixel size, so a change of size gives
    // another file name.
    EXPECT_EQ(Screenshot::ScreenShotName("ANDROID+", 800, 480),
              dataPath + "/../screenshots/ANDROID+screen_800x480_2024-01-31_12-00-05.png");
    EXPECT_EQ(Screenshot::ScreenShotName("PC+", 1600, 900),
              dataPath + "/../screenshots/PC+screen_1600x900_2024-01-31_12-00-05.png");
    Screenshot::SetLocalTimeSource([] {
        std::tm t = FixedTime();
        // Month 10 is November, as months count from 0. The other fields have one digit, to show
        // the padding.
        t.tm_mon = 10;
        t.tm_mday = 3;
        t.tm_hour = 7;
        t.tm_min = 8;
        t.tm_sec = 9;
        return t;
    });
    EXPECT_EQ(Screenshot::TimeStamp(), "2024-11-03_07-08-09") << "zero-padded, 24-hour";

    // Without a source the real time is used, which cannot be known here, so only the length and
    // three separators are checked.
    Screenshot::SetLocalTimeSource({});
    const std::string now = Screenshot::TimeStamp();
    ASSERT_EQ(now.size(), kStamp.size()) << now;
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[10], '_');
    EXPECT_EQ(now[13], '-');
}

// Without GL (the null backend) the set is still written, at the right sizes.
TEST_F(ScreenshotTest, OneFrameOfTheKeyWritesTheSetInEitherOrientation) {
    // The entry at one index of sizes belongs to the file at the same index of files. Files()
    // sorts by name, so both lists follow that order and not the order of taking: the icon comes
    // first in the third case.
    struct Case {
        const char* name;
        bool portrait;
        bool icon;
        Screenshot::TextureFormat format;
        std::vector<std::string> files;  // sorted
        std::vector<std::pair<int, int>> sizes;
        int colourType;
    };
    const Case cases[] = {
        {"portrait",
         true,
         false,
         Screenshot::TextureFormat::RGB24,
         {"iOS_Small_" + kStamp + ".png", "iOS_Tall_" + kStamp + ".png"},
         {{48, 80}, {60, 100}},
         2},
        {"landscape",
         false,
         false,
         Screenshot::TextureFormat::RGB24,
         {"iOS_Small_" + kStamp + ".png", "iOS_Tall_" + kStamp + ".png"},
         {{80, 48}, {100, 60}},
         2},
        {"with the icon, RGBA",
         true,
         true,
         Screenshot::TextureFormat::RGBA32,
         {"iOS_Icon_" + kStamp + ".png", "iOS_Small_" + kStamp + ".png",
          "iOS_Tall_" + kStamp + ".png"},
         {{32, 32}, {48, 80}, {60, 100}},
         6},
    };
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The clock stands still, so the cases share file names. Without emptying the folder, a
        // picture left by the case before could pass for a new one.
        fs::remove_all(folder, ignored);
        shot.iOS_isPortrait = c.portrait;
        shot.icon = c.icon;
        shot.texFormat = c.format;
        // Made anew in each case, so the counts below cover that case alone.
        LogCapture log;
        Hold(KeyCode::F8, 1);
        ASSERT_EQ(Files(), c.files);
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            ExpectPng(c.files[i], c.sizes[i].first, c.sizes[i].second, c.colourType);
            EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: " + Shot(c.files[i])), 1u);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

TEST_F(ScreenshotTest, TheStoreSetThenAndroidThenDesktop) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    shot.screenshot_Android = true;
    shot.screenshot_PC = true;
    // Doubles the Android size from 40x24 to 80x48 and the desktop size from 64x36 to 128x72; the
    // names carry the enlarged sizes.
    shot.enlarge = 2;
    LogCapture log;
    EXPECT_TRUE(shot.TakeScreenshot());
    const std::string android = "ANDROID+screen_80x48_" + kStamp + ".png";
    const std::string pc = "PC+screen_128x72_" + kStamp + ".png";
    ExpectPng(android, 80, 48);
    ExpectPng(pc, 128, 72);
    // The log keeps the order in which pictures were taken, which a sorted list of files cannot
    // show.
    std::vector<std::string> taken;
    for (const engine::LogLine& line : log.Lines())
        taken.push_back(line.text);
    const std::vector<std::string> expected = {
        "Took screenshot to: " + Shot("iOS_Small_" + kStamp + ".png"),
        "Took screenshot to: " + Shot("iOS_Tall_" + kStamp + ".png"),
        "Took screenshot to: " + Shot(android), "Took screenshot to: " + Shot(pc)};
    EXPECT_EQ(taken, expected);

    shot.screenshot_iOS = false;
    shot.screenshot_Android = false;
    shot.screenshot_PC = false;
    log.Clear();
    // A take with nothing to do counts as a success.
    EXPECT_TRUE(shot.TakeScreenshot());
    EXPECT_TRUE(log.Lines().empty()) << "nothing switched on, nothing taken";
}

TEST_F(ScreenshotTest, AndroidEnlargedTwiceIs1600x960) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter("templates/Defaults");
    shot.screenshot_iOS = false;
    shot.screenshot_Android = true;
    // 800 * 2 = 1600 and 480 * 2 = 960. Had the result been stored in the field, the next take
    // would double it again.
    shot.enlarge = 2;
    LogCapture log;
    EXPECT_TRUE(shot.TakeScreenshot());
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: "), 1u);
    EXPECT_EQ(Files(), std::vector<std::string>{"ANDROID+screen_1600x960_" + kStamp + ".png"});
    ExpectPng("ANDROID+screen_1600x960_" + kStamp + ".png", 1600, 960);
    EXPECT_EQ(shot.android_width, 800) << "the field is not enlarged";
}

TEST_F(ScreenshotTest, AZeroSizeTakesTheDefaultAndKeepsIt) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    // Each side is replaced on its own: the Android width becomes 800 while the height stays 12,
    // and the desktop height becomes 900 while the width stays 20. The default is also written
    // back to the field, so it lasts beyond this take.
    shot.android_width = 0;
    shot.android_height = 12;
    shot.pc_width = 20;
    shot.pc_height = 0;
    LogCapture log;
    EXPECT_TRUE(shot.ScreenShotAndroid());
    EXPECT_TRUE(shot.ScreenshotPC());
    EXPECT_EQ(shot.android_width, 800);
    EXPECT_EQ(shot.android_height, 12);
    EXPECT_EQ(shot.pc_width, 20);
    EXPECT_EQ(shot.pc_height, 900);
    ExpectPng("ANDROID+screen_800x12_" + kStamp + ".png", 800, 12);
    ExpectPng("PC+screen_20x900_" + kStamp + ".png", 20, 900);
}

TEST_F(ScreenshotTest, HoldingTheKeyWithinOneSecondRewritesTheSameFiles) {
    arena.SpawnArena();
    SpawnShooter();
    const std::string small = "iOS_Small_" + kStamp + ".png";
    const std::string tall = "iOS_Tall_" + kStamp + ".png";
    fs::create_directories(folder);
    // Something already stands at the first name, and the take has to replace it whole, not refuse
    // it or add to it.
    std::ofstream(folder / small) << "stale, not a picture";

    LogCapture log;
    Hold(KeyCode::F8, 3);
    EXPECT_EQ(Files(), (std::vector<std::string>{small, tall})) << "one file per size";
    ExpectPng(small, 48, 80);
    ExpectPng(tall, 60, 100);
    // Three frames give three writes of each name but still one file, because the stamp stays the
    // same within a second.
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: " + Shot(small)), 3u);
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: " + Shot(tall)), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // One second later the stamp differs, so two new files join the two old ones.
    Screenshot::SetLocalTimeSource([] { return FixedTime(6); });
    Hold(KeyCode::F8, 1);
    EXPECT_EQ(Files().size(), 4u);
    EXPECT_TRUE(fs::exists(folder / "iOS_Small_2024-01-31_12-00-06.png")) << "a new second";
}

// Each way a write can fail, with a good picture already at the name.
TEST_F(ScreenshotTest, AFailedWriteLeavesThePreviousFileAsItWas) {
    // One way to break a write, with its undoing and the system's error text that the log must
    // carry. Unblocking has to restore everything, as the same component takes another picture
    // right afterwards.
    struct Blocker {
        const char* name;
        // Makes the next write fail and returns the file whose bytes it must leave alone.
        std::function<fs::path()> block;
        std::function<void()> unblock;
        const char* reason;
    };
    const std::string small = "iOS_Small_" + kStamp + ".png";
    // The path is worked out from the folder alone, so a blocker can occupy it before a take
    // begins.
    const fs::path temporary = Screenshot::TemporaryPath(folder.string());
    // Holds the original limit between block and unblock, which both capture it by reference.
    rlimit sizeLimit{};
    const Blocker blockers[] = {
        {"a folder where the temporary file goes",
         [&] {
             fs::create_directory(temporary);
             return folder / small;
         },
         [&] { fs::remove(temporary); }, "Is a directory"},
        {"the disk fills up (file size limit)",
         [&] {
             ::getrlimit(RLIMIT_FSIZE, &sizeLimit);
             // Only the soft limit is lowered, since a process without privileges may raise that
             // again up to the hard limit.
             rlimit tight = sizeLimit;
             // The PNG signature and header chunk alone need 33 bytes, so 16 cut the write short.
             // The signal for crossing the limit ends the process by default; with it ignored, the
             // write fails with an error that the code can report.
             tight.rlim_cur = 16;
             ::signal(SIGXFSZ, SIG_IGN);
             ::setrlimit(RLIMIT_FSIZE, &tight);
             return folder / small;
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
        {"a folder with a file in it where the picture goes",
         [&] {
             // A file cannot be renamed over a folder, so this fails in the last step, after the
             // picture has been written. The file inside is what must survive.
             fs::remove(folder / small);
             fs::create_directory(folder / small);
             std::ofstream(folder / small / "keep") << "keep me";
             return folder / small / "keep";
         },
         [&] { fs::remove_all(folder / small); }, "Is a directory"},
    };
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    // One size means one write in a take, so one failure gives exactly one log line.
    shot.iosResolutions.resize(1);
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        shot.texFormat = Screenshot::TextureFormat::RGB24;
        ASSERT_TRUE(shot.TakeScreenshot());
        // Another format, so a picture that got through would not match the old bytes.
        shot.texFormat = Screenshot::TextureFormat::RGBA32;
        // Blocking comes before the first read, because the last blocker creates the very file it
        // returns.
        const fs::path guarded = b.block();
        const std::vector<unsigned char> before = ReadBytes(guarded);
        LogCapture log;
        const bool taken = shot.TakeScreenshot();
        const std::vector<unsigned char> after = ReadBytes(guarded);
        // Lifted before the first check: the file size limit holds for the whole process, and an
        // ASSERT that fails would return with it still in force.
        b.unblock();
        EXPECT_FALSE(taken);
        // A missing file reads as no bytes, and two empty results would compare equal below.
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(after, before);
        // With just one error in the log, the next two checks, for the path and for the reason,
        // must both match the same line.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot write '" + Shot(small) + "'"), 1u)
            << log.Lines().back().text;
        EXPECT_EQ(log.Count(LogLevel::Error, b.reason), 1u) << log.Lines().back().text;
        EXPECT_EQ(log.Count(LogLevel::Info), 0u);
        EXPECT_FALSE(fs::exists(temporary)) << "no temporary file is left";

        log.Clear();
        EXPECT_TRUE(shot.TakeScreenshot()) << "the next take goes through";
        // Colour type 6 shows that the new RGBA picture has now replaced the RGB one.
        ExpectPng(small, 48, 80, 6);
    }
}

TEST_F(ScreenshotTest, AHeldKeyTakesASetEveryFrameAndOnlyThatKey) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    LogCapture log;
    arena.data.GetEngine().StepFrames(3);
    // The template names no key, so the default F8 applies and F9 must do nothing.
    Hold(KeyCode::F9, 2);
    EXPECT_TRUE(Files().empty()) << "not the key";

    Hold(KeyCode::F8, 4);
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: "), 8u) << "two files a frame";
    arena.data.GetEngine().StepFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: "), 8u) << "released";
    EXPECT_EQ(Files().size(), 2u);

    // The key is looked up while running, so a change takes effect at once: two more files bring
    // the count from 8 to 10.
    shot.screenshotKey = KeyCode::F9;
    Hold(KeyCode::F9, 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Took screenshot to: "), 10u);
}

// Notes where every camera pass was drawn from.
class PoseRecorder : public engine::NullBackend {
public:
    void BeginCamera(const engine::CameraPass& pass) override {
        NullBackend::BeginCamera(pass);
        // Noted for each pass, so a single picture drawn from a stale pose is enough to fail the
        // test.
        positions.push_back(pass.cameraPosition);
    }
    std::vector<engine::Vector3> positions;
};

TEST_F(ScreenshotTest, APictureIsTakenFromThePoseTheCameraRigGivesInThatFrame) {
    // The blend is a cut and the damping is zero, so the rig puts the camera at (0, 10, 0) within
    // one frame and leaves no halfway positions.
    arena.data.Write("templates/Rigged.json", R"({
      "name": "Rigged",
      "children": [
        {"name": "Main Camera", "components": [
          {"class": "Camera"}, {"class": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
        {"name": "Shot", "transform": {"position": [0, 10, 0]},
         "components": [{"class": "VirtualCamera", "damping": 0}]}]})");
    auto owned = std::make_unique<PoseRecorder>();
    // Taken before ownership moves to the renderer. It stays valid for as long as this backend is
    // installed.
    PoseRecorder& recorder = *owned;
    arena.Renderer().SetBackend(std::move(owned));
    engine::Spawn(arena.data.Assets().LoadTemplate("templates/Rigged"));
    Screenshot& shot = SpawnShooter();
    shot.iosResolutions.resize(1);
    // From the first frame on: the rig moves the camera from the origin in that same frame.
    Hold(KeyCode::F8, 1);
    ASSERT_EQ(Files().size(), 1u);
    // Without this the loop below would pass when nothing had been drawn.
    ASSERT_FALSE(recorder.positions.empty());
    for (const engine::Vector3& position : recorder.positions)
        EXPECT_EQ(position, engine::Vector3(0, 10, 0));
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsOneErrorAndEndsTheTake) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    shot.screenshot_Android = true;
    // A regular file holds the name, so the folder can be neither created nor used.
    std::ofstream(folder) << "a file where the folder should be";
    LogCapture log;
    EXPECT_FALSE(shot.TakeScreenshot());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "cannot create the folder '" + dataPath + "/../screenshots'"),
        1u)
        << log.Lines()[0].text;
    // Two iOS sizes and the Android picture were due, yet there is one error and nothing else: the
    // first failure ends the whole take.
    EXPECT_EQ(log.Count(LogLevel::Info), 0u) << "no later entry, and no Android picture";
    EXPECT_TRUE(fs::is_regular_file(folder));

    log.Clear();
    // A held key tries again in each frame, so two frames give two errors.
    Hold(KeyCode::F8, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "one line per take, and the game goes on";
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsOneErrorAndEndsTheTake) {
    arena.SpawnArena();
    Screenshot& shot = SpawnShooter();
    shot.screenshot_PC = true;
    // Common file systems allow 255 bytes for a name, so this one is refused.
    const std::string longName(300, 'x');
    // Placed between the two stored sizes, to show both sides: Small is written before the
    // failure, while Tall and the desktop picture are never reached.
    shot.iosResolutions.insert(shot.iosResolutions.begin() + 1, IosResolution(longName, 8, 8));
    LogCapture log;
    EXPECT_FALSE(shot.TakeScreenshot());
    EXPECT_EQ(Files(), std::vector<std::string>{"iOS_Small_" + kStamp + ".png"})
        << "the entry before is written, those after are not";
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string path = Shot("iOS_" + longName + "_" + kStamp + ".png");
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot write '" + path + "': File name too long"), 1u)
        << log.Lines().back().text;
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
}

TEST_F(ScreenshotTest, ASizeTheRendererRefusesIsOneErrorAndEndsTheTake) {
    // The message has to give the size as it would be drawn, after the landscape swap and the
    // enlarging. The last field counts the files written before the refused one.
    struct Case {
        const char* name;
        void (*change)(Screenshot&);
        std::string error;
        std::size_t filesBefore;
    };
    const Case cases[] = {
        {"a zero side", [](Screenshot& s) { s.iosResolutions[0].portraitWidth = 0; },
         "cannot take iOS_Small at 0x80", 0},
        {"too tall in landscape",
         [](Screenshot& s) {
             // Landscape swaps the sides, so a height of 9000 becomes the width. The refused entry
             // is the second, so the first is already on disk.
             s.iOS_isPortrait = false;
             s.iosResolutions[1].portraitHeight = 9000;
         },
         "cannot take iOS_Tall at 9000x60", 1},
        {"enlarged past the limit",
         [](Screenshot& s) {
             s.screenshot_iOS = false;
             s.screenshot_Android = true;
             s.screenshot_PC = true;
             // 40 * 300 = 12000 and 24 * 300 = 7200. Android comes before the desktop picture, so
             // the error names Android and the take ends there.
             s.enlarge = 300;
         },
         "cannot take ANDROID+screen at 12000x7200", 0},
        {"enlarged past an int",
         [](Screenshot& s) {
             s.screenshot_iOS = false;
             s.screenshot_PC = true;
             // Four times this is 8000000000, past the 2147483647 that a 32-bit int can hold. The
             // message must show the true product, so the size has to be worked out in a wider
             // type before it is checked.
             s.pc_width = 2000000000;
             s.enlarge = 4;
         },
         "cannot take PC+screen at 8000000000x144", 0},
        {"a negative factor",
         [](Screenshot& s) {
             s.screenshot_iOS = false;
             s.screenshot_PC = true;
             s.enlarge = -1;
         },
         "cannot take PC+screen at -64x-36", 0},
    };
    arena.SpawnArena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // Spawned anew for each case, since a change would otherwise carry over into the next one.
        Screenshot& shot = SpawnShooter();
        c.change(shot);
        LogCapture log;
        EXPECT_FALSE(shot.TakeScreenshot());
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1u) << log.Lines().back().text;
        EXPECT_EQ(Files().size(), c.filesBefore);
        engine::DestroyImmediate(shot.Owner());
    }
}

TEST_F(ScreenshotTest, WithoutAMainCameraTheMainCameraPicturesAreAnError) {
    // The arena is not spawned here, so the scene has no camera. The iOS pictures come first and
    // are still written; the Android one then stops the take.
    Screenshot& shot = SpawnShooter();
    shot.screenshot_Android = true;
    LogCapture log;
    EXPECT_FALSE(shot.TakeScreenshot());
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot take ANDROID+screen: there is no main camera"),
              1u);
    EXPECT_EQ(Files().size(), 2u) << "the store set needs no camera; it is just the clear";
}

// The real renderer, offscreen: the pictures show the arena, the right way up, at each size.
class ScreenshotPictureTest : public ScreenshotTest {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test draws without a
        // context.
        ASSERT_TRUE(gl.Opened()) << "no offscreen GL context: " << gl.error;
        // Comes after the context check, because GL calls need an open context.
        arena.Renderer().SetBackend(std::make_unique<engine::GlBackend>(gl.window.IsEs()));
        engine::SceneObject& scene = arena.SpawnArena();
        camera = Child(scene, "Camera").Get<Camera>();
    }
    void TearDown() override {
        // Lets the GL backend go while its context still exists. Members of this class are
        // destroyed before those of the base, so gl would otherwise be gone before the arena that
        // holds the renderer.
        arena.Renderer().SetBackend(nullptr);
        ScreenshotTest::TearDown();
    }

    // Three bytes a pixel, with the top row first, as the decoder delivers them.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;
        // (x, y) with y up from the bottom row, as screen points are.
        engine::Color At(int x, int y) const {
            // Flips y, because row 0 in memory is the top of the picture. In a 48x80 picture the
            // point (24, 79) lies in row 0, at byte (0 * 48 + 24) * 3 = 72. The point must lie
            // inside the picture.
            const std::size_t i =
                (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                3;
            return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f};
        }
    };
    Pixels Decode(const std::string& file) const {
        const std::vector<unsigned char> bytes = ReadBytes(folder / file);
        Pixels out;
        int channels = 0;
        // The final 3 asks for RGB whatever the file holds, which the indexing in At relies on.
        // The file's own channel count goes to `channels` and is not needed.
        unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                    &out.width, &out.height, &channels, 3);
        // A picture that cannot be decoded comes back as 0x0, which the callers' size checks catch
        // before they read a pixel.
        if (!data) return {};
        out.rgb.assign(data, data + static_cast<std::size_t>(out.width) * out.height * 3);
        stbi_image_free(data);
        return out;
    }
    // Where a world point lands in a picture of this size, as the camera sees it.
    engine::Vector3 Project(engine::Vector3 world, int width, int height) {
        camera->SetTargetSize(width, height);
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        // Goes back to the screen's size and not to an earlier target, so a test that sets its own
        // target size must check it before projecting points.
        camera->SetTargetSize(0, 0);
        return screen;
    }

    // The picture in `file` shows the arena as the camera sees it at that size: sky at the
    // top, the box on the ground. The box's right edge is off the centre line, so a picture
    // drawn at another aspect (the screen's) puts it elsewhere.
    void ExpectArena(const std::string& file, int width, int height) {
        const Pixels image = Decode(file);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        auto at = [&](engine::Vector3 world) {
            const engine::Vector3 p = Project(world, width, height);
            // Screen points have y up, as At expects. Clamping keeps a point that lands on or
            // beyond the border within the pixel data.
            return image.At(std::clamp(static_cast<int>(p.x), 0, width - 1),
                            std::clamp(static_cast<int>(p.y), 0, height - 1));
        };
        const engine::Color sky = image.At(width / 2, height - 1);
        // 0x33 is 51, or 0.2 of full, and 0xCC is 204, or 0.8. The tolerance of 0.02 allows about
        // five steps out of 255.
        EXPECT_NEAR(sky.r, 0x33 / 255.0f, 0.02f) << "the top row is the sky";
        EXPECT_NEAR(sky.b, 0xCC / 255.0f, 0.02f);
        // This point and the next lie at the same height and depth on either side of the box's
        // right edge, at x 0.7 and 1.4. Together they pin down where the edge falls in the
        // picture.
        const engine::Color front = at({0.7f, 1, -1});
        EXPECT_GT(front.r, 0.4f) << "the box's front face, red, inside its right edge";
        EXPECT_LT(front.g, 0.3f);
        const engine::Color beside = at({1.4f, 1, -1});
        EXPECT_GT(beside.g, beside.r) << "the ground just beyond the box's right edge";
        const engine::Color ground = at({0, 0, -4});
        EXPECT_GT(ground.g, ground.r) << "the ground in front of the box";
        EXPECT_GT(ground.g, ground.b);
    }

    GlContext gl;
    Camera* camera = nullptr;
};

TEST_F(ScreenshotPictureTest, EachStoreSizeShowsTheArenaAtItsOwnAspect) {
    Screenshot& shot = SpawnShooter();
    shot.icon = true;
    // Set by hand, so the check after the take has a known number to compare with.
    camera->fieldOfView = 50;
    LogCapture log;
    Hold(KeyCode::F8, 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 0u) << log.Lines().back().text;

    struct Expected {
        std::string file;
        int width;
        int height;
    };
    const Expected pictures[] = {{"iOS_Small_" + kStamp + ".png", 48, 80},
                                 {"iOS_Tall_" + kStamp + ".png", 60, 100},
                                 {"iOS_Icon_" + kStamp + ".png", 32, 32}};
    for (const Expected& e : pictures) {
        SCOPED_TRACE(e.file);
        ExpectPng(e.file, e.width, e.height);
        ExpectArena(e.file, e.width, e.height);
    }
    EXPECT_EQ(camera->fieldOfView, 50) << "restored";
    EXPECT_EQ(camera->PixelWidth(), engine::Screen::Width()) << "drawing to the screen again";
    EXPECT_EQ(camera->PixelHeight(), engine::Screen::Height());
}

TEST_F(ScreenshotPictureTest, TheMainCameraPicturesAreEnlargedAndLandscapeSwaps) {
    Screenshot& shot = SpawnShooter();
    shot.iOS_isPortrait = false;
    shot.iosResolutions.resize(1);
    shot.screenshot_Android = true;
    shot.screenshot_PC = true;
    shot.enlarge = 2;
    camera->SetTargetSize(30, 20);  // drawing into a picture of its own: kept afterwards
    LogCapture log;
    EXPECT_TRUE(shot.TakeScreenshot());
    // Checked before ExpectArena runs, because projecting points there resets the camera's target
    // size.
    EXPECT_EQ(camera->PixelWidth(), 30);
    EXPECT_EQ(camera->PixelHeight(), 20);
    const std::string ios = "iOS_Small_" + kStamp + ".png";
    const std::string android = "ANDROID+screen_80x48_" + kStamp + ".png";
    const std::string pc = "PC+screen_128x72_" + kStamp + ".png";
    // Capital letters sort before small ones, so the iOS file comes last although it was taken
    // first.
    EXPECT_EQ(Files(), (std::vector<std::string>{android, pc, ios}));
    // Two routes lead to 80x48: the iOS size 48x80 is swapped for landscape but not enlarged,
    // while the Android size 40x24 is doubled.
    for (const auto& [file, width, height] :
         {std::tuple{ios, 80, 48}, std::tuple{android, 80, 48}, std::tuple{pc, 128, 72}}) {
        SCOPED_TRACE(file);
        ExpectPng(file, width, height);
        ExpectArena(file, width, height);
    }
}

// A second enabled camera draws over the first, clearing only depth, as on the screen.
TEST_F(ScreenshotPictureTest, EveryEnabledCameraDrawsIntoTheStorePicture) {
    Screenshot& shot = SpawnShooter();
    shot.iosResolutions.resize(1);
    engine::SceneObject& second = engine::SceneObject::Create("Close");
    second.GetTransform().SetPosition({0, 1, -3});
    Camera& close = second.Add<Camera>();
    // The arena's camera stays the main one, so this camera can appear in the picture only if the
    // iOS pictures draw more than the main camera.
    close.isMain = false;
    close.fieldOfView = 40;
    shot.TakeScreenshot();
    const Pixels image = Decode("iOS_Small_" + kStamp + ".png");
    // Makes sure the picture was decoded before its pixels are read by position.
    ASSERT_EQ(image.width, 48);
    const engine::Color middle = image.At(24, 40);
    EXPECT_GT(middle.r, 0.4f) << "the close camera sees the box filling the middle";
    EXPECT_LT(middle.g, 0.3f);
    // Row 79 is the top one, where the arena's own camera shows sky. Red here means that the
    // second pass was drawn over the first across the full height.
    const engine::Color top = image.At(24, 79);
    EXPECT_GT(top.r, 0.4f) << "the close camera's box covers the first camera's sky too";
    // The second camera was given the picture's size for its pass as well, and must be back at the
    // screen's afterwards.
    EXPECT_EQ(close.PixelWidth(), engine::Screen::Width());
    EXPECT_EQ(close.fieldOfView, 40);
}

}  // namespace
