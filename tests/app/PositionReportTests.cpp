/*
 * Checks the position report in two ways: as the JSON that PositionReport::Describe builds from a
 * live engine, and as the file that a PositionReport object writes over time. The fixture loads a
 * small scene with a camera, two buttons and a text, steps the engine once and owns a temporary
 * report file. The writer test passes its own time points to AfterTurn and reads the file back
 * after each call, so it needs no sleeping. A last test asks CanWrite about good and bad paths
 * without an engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/PositionReport.h"
#include "engine/core/Application.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/data/DataFixture.h"

namespace rankbrawl {
namespace {

using namespace std::chrono_literals;

// A button and a text on an overlay canvas drawn one canvas pixel to a screen pixel, a hidden
// button, and a camera.
const char* kScene = R"({"roots": [
  {"name": "Eye", "components": [{"class": "Camera"}]},
  {"name": "Canvas", "components": [{"class": "Canvas", "referenceResolution": [540, 960]}],
   "children": [
     {"name": "Go", "components": [
       {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 200], "sizeDelta": [80, 40]},
       {"class": "Image"}, {"class": "Button"}]},
     {"name": "Later", "active": false, "components": [
       {"class": "RectTransform"}, {"class": "Image"}, {"class": "Button"}]},
     {"name": "Hint", "components": [
       {"class": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "anchoredPosition": [10, -20], "sizeDelta": [200, 50]},
       {"class": "Text", "text": "Tap here"}]}]}]})";

class PositionReportTest : public ::testing::Test {
protected:
    // The scene must be on disk before the loader looks for it by name. The step then gives the
    // engine a first frame before a test describes the scene.
    void SetUp() override {
        data_.Write("scenes/Report.json", kScene);
        std::string error;
        ASSERT_TRUE(engine::SceneLoader(data_.Assets()).Load("Report", &error)) << error;
        data_.GetEngine().Step();
    }
    void TearDown() override {
        // The pause is set through a static call and not on the fixture's engine, so without this
        // reset it could carry over into the next test of the process.
        engine::Application::SetPaused(false);
        std::error_code ignored;
        // The error_code overload does not throw, and a file that was never made is no error: the
        // first test writes none.
        std::filesystem::remove(file_, ignored);
    }

    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // parse error.
    nlohmann::json Read() const {
        std::ifstream in(file_);
        return nlohmann::json::parse(in, nullptr, false);
    }

    engine::fixtures::DataFixture data_;
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's report.
    std::string file_ = (std::filesystem::temp_directory_path() /
                         ("rb-report-" + std::to_string(::getpid()) + ".json"))
                            .string();
};

// The expected x and y are the centre of the element, not a corner. The button spans 100 to 180
// across and 200 to 240 up from the bottom, so its centre is (140, 220), which is 960 - 220 = 740
// down from the top. With 270 by 480 units over the same pixels, every number halves: (70, 370),
// 40 by 20.
TEST_F(PositionReportTest, PlacesTheActiveButtonsAndTextsInWindowCoordinates) {
    struct Case {
        const char* name;
        WindowGeometry window;
        double x, y, width, height;
    };
    // Screen pixels count up from the bottom; the window's units count down from the top, and
    // a high-density display has more pixels than units.
    const Case cases[] = {
        {"one pixel a unit", {540, 960, 540, 960}, 140, 740, 80, 40},
        {"two pixels a unit", {270, 480, 540, 960}, 70, 370, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json report = PositionReport::Describe(data_.GetEngine(), c.window);
        EXPECT_EQ(report["scene"], "Report");
        EXPECT_EQ(report["window"]["width"], c.window.width);
        // An ASSERT, because the next line takes element 0 and must not run on an empty list.
        ASSERT_EQ(report["buttons"].size(), 1u) << "the inactive button is not shown";
        const nlohmann::json& go = report["buttons"][0];
        EXPECT_EQ(go["name"], "Go");
        EXPECT_EQ(go["interactable"], true);
        EXPECT_DOUBLE_EQ(go["x"].get<double>(), c.x);
        EXPECT_DOUBLE_EQ(go["y"].get<double>(), c.y);
        EXPECT_DOUBLE_EQ(go["width"].get<double>(), c.width);
        EXPECT_DOUBLE_EQ(go["height"].get<double>(), c.height);
    }
    // The text hangs from the top left corner: 10 in and 20 down, 200 by 50. Its centre is
    // therefore 10 + 100 = 110 across and 20 + 25 = 45 down.
    const nlohmann::json report = PositionReport::Describe(data_.GetEngine(), {540, 960, 540, 960});
    ASSERT_EQ(report["texts"].size(), 1u);
    EXPECT_EQ(report["texts"][0]["text"], "Tap here");
    EXPECT_DOUBLE_EQ(report["texts"][0]["x"].get<double>(), 110);
    EXPECT_DOUBLE_EQ(report["texts"][0]["y"].get<double>(), 45);
    EXPECT_TRUE(report["soldiers"].empty());
    EXPECT_FALSE(report.contains("state")) << "no level, no phase";
}

TEST_F(PositionReportTest, WritesOnTheFirstFrameThenEachIntervalOnASceneChangeAndOnPausing) {
    PositionReport writer(file_, 1s);
    engine::Engine& engine = data_.GetEngine();
    const WindowGeometry window{540, 960, 540, 960};
    const auto start = PositionReport::Clock::time_point{} + 1h;
    auto frame = [&] { return Read()["frame"].get<long long>(); };

    // The first call writes whatever the time is, which gives the frame number that the later
    // checks count from.
    writer.AfterTurn(engine, window, start, true);
    const long long first = frame();
    EXPECT_EQ(Read()["scenes"], nlohmann::json::array({"Report"}));
    // The engine moves on a frame here, so a write that came too early would show up as a changed
    // frame number.
    engine.Step();
    writer.AfterTurn(engine, window, start + 500ms, true);
    EXPECT_EQ(frame(), first) << "within the interval";
    // Exactly one interval after the first write is already enough; the bound is inclusive.
    writer.AfterTurn(engine, window, start + 1s, true);
    EXPECT_EQ(frame(), first + 1);

    engine.Scenes().ReplaceActiveScene("Next");
    engine.Step();
    // Only 100 ms have passed since the last write, so the interval alone would not cause this
    // one. The scene list keeps the names already seen, in order, and adds the new one.
    writer.AfterTurn(engine, window, start + 1100ms, true);
    EXPECT_EQ(frame(), first + 2) << "a new scene is written at once";
    EXPECT_EQ(Read()["scenes"], nlohmann::json::array({"Report", "Next"}));

    // With the file gone, its mere existence tells whether the next call wrote. That call comes
    // 1.9 s after the last write, well past the interval, so only the false last argument can hold
    // it back.
    std::filesystem::remove(file_);
    writer.AfterTurn(engine, window, start + 3s, false);
    EXPECT_FALSE(std::filesystem::exists(file_)) << "a turn that steps nothing is not a pause";
    engine::Application::SetPaused(true);
    // The same time and arguments as the call before; the pause is the one thing that differs.
    writer.AfterTurn(engine, window, start + 3s, false);
    ASSERT_TRUE(std::filesystem::exists(file_)) << "pausing is written at once";
    EXPECT_TRUE(Read()["paused"].get<bool>());
    EXPECT_EQ(frame(), first + 2) << "the last frame stepped";
    std::filesystem::remove(file_);
    // Two more seconds pass while still paused, and the report is not written again.
    writer.AfterTurn(engine, window, start + 5s, false);
    EXPECT_FALSE(std::filesystem::exists(file_)) << "once a pause";
}

TEST(PositionReport, TellsAFileThatCannotBeWrittenByName) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::string error;
    EXPECT_TRUE(PositionReport::CanWrite(folder + "/report.json", error));
    EXPECT_TRUE(PositionReport::CanWrite("report.json", error)) << "the working folder";
    // The error has to carry the path as well as the reason, so both are searched for in one
    // piece.
    EXPECT_FALSE(PositionReport::CanWrite(folder + "/no-such-folder/report.json", error));
    EXPECT_NE(error.find("no-such-folder/report.json: there is no folder"), std::string::npos)
        << error;
    EXPECT_FALSE(PositionReport::CanWrite(folder, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace rankbrawl
