#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Pixels.h"
#include "tests/e2e/WindowScenario.h"

namespace rankbrawl::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// What the Main scene shows, as the virtual display's software renderer draws it: the camera's
// clear colour (drawn unlit, so exact), and the lit colours of the grass, the sea and the two
// armies' materials (#3060E0 and #F08A24), told by which channels lead.
constexpr Rgb kSky{0x7E, 0xC8, 0xF0};
bool IsGrass(Rgb p) {
    return p.g >= p.r + 60 && p.g >= p.b + 60;
}
bool IsSea(Rgb p) {
    return p.b >= 200 && p.g >= 120 && p.g <= 200 && p.r <= 100;
}
bool IsPlayerArmy(Rgb p) {
    return p.b >= 100 && p.g <= 0.55 * p.b && p.r <= 0.35 * p.b;
}
bool IsEnemyArmy(Rgb p) {
    return p.r >= 150 && p.g >= 0.4 * p.r && p.g <= 0.75 * p.r && p.b <= 0.3 * p.r;
}
bool IsWhite(Rgb p) {
    return p.r >= 225 && p.g >= 225 && p.b >= 225;
}

// Soldiers move between a report and a grab: the army's colour is looked for this far around.
constexpr int kBodyRadius = 8;
constexpr int kMovingBodyRadius = 18;

struct SoldierAt {
    long id = 0;
    std::string army;
    double slot = 0;
    bool feeding = false;
    bool onScreen = false;
    double x = 0, y = 0;
};

std::vector<SoldierAt> Soldiers(const Report& report, const std::string& army) {
    std::vector<SoldierAt> found;
    for (const auto& s : report.at("soldiers")) {
        if (s.at("army") != army) continue;
        SoldierAt soldier{s.at("id").get<long>(), army, s.at("slot").get<double>(),
                          s.at("feeding").get<bool>(), s.at("onScreen").get<bool>()};
        if (s.contains("x")) {
            soldier.x = s["x"].get<double>();
            soldier.y = s["y"].get<double>();
        }
        found.push_back(soldier);
    }
    std::sort(found.begin(), found.end(),
              [](const SoldierAt& a, const SoldierAt& b) { return a.slot < b.slot; });
    return found;
}

std::optional<SoldierAt> SoldierById(const Report& report, long id) {
    for (const std::string army : {"Player", "Enemy"}) {
        for (const SoldierAt& soldier : Soldiers(report, army)) {
            if (soldier.id == id) return soldier;
        }
    }
    return std::nullopt;
}

bool AnyOnScreen(const Report& report, const std::string& army) {
    const std::vector<SoldierAt> all = Soldiers(report, army);
    return std::any_of(all.begin(), all.end(), [](const SoldierAt& s) { return s.onScreen; });
}

std::optional<Report> Named(const Report& report, const char* list, const std::string& name,
                            const char* key = "name") {
    for (const auto& item : report.at(list)) {
        if (item.at(key) == name) return item;
    }
    return std::nullopt;
}

bool InState(const Report& report, const std::string& state) {
    return report.value("state", "") == state;
}

constexpr const char* kFeedHint = "Tap a soldier to feed it";
constexpr const char* kStartButton = "Start Button";

// The first report after the one at hand; its time is when it was seen, within a poll step.
struct Sample {
    Report report;
    Clock::time_point seen;
};

Sample NextSample(GameOnDisplay& game) {
    const Report latest = game.WaitFor([](const Report&) { return true; }, "a report");
    Report next = game.WaitForFrames(latest, 1);
    return {std::move(next), Clock::now()};
}

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The loader, then the level in its feeding phase with the main panel, in a window of the
// portrait size named after the game; the grab shows the sky, the island in the sea, the
// player's army and the panel's hint.
TEST_F(WindowScenario, Start) {
    GameOnDisplay& game = StartGame();
    EXPECT_EQ(game.Title(), "Rankbrawl");
    EXPECT_EQ(game.Size(), std::make_pair(540, 960));

    // The hand pointer trails the mouse: kept off what is looked at.
    game.MovePointer(30, 930);
    const Report shown = game.WaitFor(
        [](const Report& r) {
            return InState(r, "Feed") && r.value("panel", "") == "MainPanel" &&
                   Named(r, "texts", kFeedHint, "text").has_value();
        },
        "the level in its feeding phase with the main panel");
    EXPECT_EQ(shown.at("scenes"), Report::array({"Loader", "Main"}));
    game.FrameAfterNow();
    const XwdImage grab = game.Grab();
    ASSERT_EQ(grab.Width(), 540);
    ASSERT_EQ(grab.Height(), 960);

    EXPECT_TRUE(Near(grab.At(270, 2), kSky, 6)) << "the sky at the top";
    EXPECT_GE(Share(grab, IsGrass), 0.15) << "the island's grass";
    EXPECT_GE(Share(grab, IsSea), 0.10) << "the sea around the island";
    const std::vector<SoldierAt> players = Soldiers(shown, "Player");
    ASSERT_FALSE(players.empty());
    for (const SoldierAt& soldier : players) {
        ASSERT_TRUE(soldier.onScreen) << "soldier " << soldier.id;
        EXPECT_TRUE(AnyWithin(grab, soldier.x, soldier.y, kBodyRadius, IsPlayerArmy))
            << "the player's colour on soldier " << soldier.id << " at " << soldier.x << ", "
            << soldier.y;
    }
    // The hint's letters are drawn where the report puts it; without the panel that part of
    // the screen is trees, grass and sky, with nothing white.
    const Report hint = *Named(shown, "texts", kFeedHint, "text");
    const int width = hint["width"].get<int>(), height = hint["height"].get<int>();
    const double letters = Share(grab, IsWhite, hint["x"].get<int>() - width / 2,
                                 hint["y"].get<int>() - height / 2, width, height);
    EXPECT_GE(letters, 0.02) << "the main panel's hint";
    EXPECT_LE(letters, 0.5) << "the main panel's hint";
}

// With real pointer events at the places the game reports: feed a soldier, drag the rear one
// past the next, press start, and the fight begins with both armies on the screen.
TEST_F(WindowScenario, Play) {
    GameOnDisplay& game = StartGame();
    const Report feeding = game.WaitFor(
        [](const Report& r) {
            return InState(r, "Feed") && r.contains("hand") && AnyOnScreen(r, "Player");
        },
        "the feeding phase with the player's soldiers on the screen");
    const std::vector<SoldierAt> hungry = Soldiers(feeding, "Player");
    const SoldierAt fed = hungry[hungry.size() / 2];
    ASSERT_TRUE(fed.onScreen);
    game.Click(fed.x, fed.y);
    game.WaitFor(
        [&](const Report& r) {
            const std::optional<SoldierAt> now = SoldierById(r, fed.id);
            return !now || now->feeding;
        },
        "the tapped soldier eating");
    const Report ready = game.WaitFor(
        [](const Report& r) {
            const std::optional<Report> start = Named(r, "buttons", kStartButton);
            return InState(r, "Ready") && start && start->at("interactable").get<bool>();
        },
        "the start button once the soldier is fed");

    const std::vector<SoldierAt> line = Soldiers(ready, "Player");
    ASSERT_GE(line.size(), 2u);
    const SoldierAt rear = line[0], next = line[1];
    // Past the next soldier by a good part of the gap between them, short of the one after.
    const double toX = next.x + 0.4 * (next.x - rear.x), toY = next.y + 0.4 * (next.y - rear.y);
    game.MovePointer(rear.x, rear.y);
    game.Press();
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        game.Xdotool({"mousemove", "--window", std::to_string(game.Window()),
                      std::to_string(std::lround(rear.x + t * (toX - rear.x))),
                      std::to_string(std::lround(rear.y + t * (toY - rear.y)))});
        game.FrameAfterNow();
    }
    game.MovePointer(toX, toY);
    game.Release();
    const Report swapped = game.WaitFor(
        [&](const Report& r) {
            const std::optional<SoldierAt> dragged = SoldierById(r, rear.id);
            const std::optional<SoldierAt> passed = SoldierById(r, next.id);
            return dragged && passed && dragged->slot == next.slot && passed->slot == rear.slot;
        },
        "the dragged soldier in the slot of the one it passed");

    const Report start = *Named(swapped, "buttons", kStartButton);
    game.Click(start["x"].get<double>(), start["y"].get<double>());
    game.WaitFor([](const Report& r) { return InState(r, "Ingame"); }, "the fight (Ingame)");

    const Report meeting = game.WaitFor(
        [](const Report& r) {
            return InState(r, "Ingame") && AnyOnScreen(r, "Player") && AnyOnScreen(r, "Enemy");
        },
        "both armies on the screen in the fight");
    const XwdImage grab = game.Grab();
    for (const auto& [army, colour] :
         {std::pair{"Player", &IsPlayerArmy}, std::pair{"Enemy", &IsEnemyArmy}}) {
        bool seen = false;
        for (const SoldierAt& soldier : Soldiers(meeting, army)) {
            seen = seen || (soldier.onScreen &&
                            AnyWithin(grab, soldier.x, soldier.y, kMovingBodyRadius, colour));
        }
        EXPECT_TRUE(seen) << "the " << army << " army's colour where the report puts it";
    }
}

// The loop renders near its target rate; with the window's focus gone it steps no frames,
// uses next to no processor time and its game time stands still; back in focus it goes on
// from where it was.
TEST_F(WindowScenario, PacingAndPause) {
    GameOnDisplay& game = StartGame();
    game.WaitFor([](const Report& r) { return InState(r, "Feed"); }, "the feeding phase");

    const Sample first = NextSample(game);
    const Seconds cpuRunning = game.Process().CpuTime();
    Sample last = first;
    while (SecondsBetween(first.seen, last.seen) < 3.0)
        last = NextSample(game);
    const double wall = SecondsBetween(first.seen, last.seen);
    // The same measure as in the pause below, taken while the game runs and draws.
    EXPECT_GE((game.Process().CpuTime() - cpuRunning).count() / wall, 0.05)
        << "share of a processor used while running";
    const double rate =
        static_cast<double>(last.report["frame"].get<long>() - first.report["frame"].get<long>()) /
        wall;
    // The target is 60 a second; a loaded machine with a software renderer may fall short.
    EXPECT_LE(rate, 66) << "frames a second";
    EXPECT_GE(rate, 15) << "frames a second";
    const double gameTime =
        last.report["unscaledTime"].get<double>() - first.report["unscaledTime"].get<double>();
    EXPECT_NEAR(gameTime, wall, 0.1 * wall + 0.1) << "game time runs with the clock";
    EXPECT_FALSE(last.report["paused"].get<bool>());

    game.Unfocus();
    // Written as the game paused: its frame is the last stepped.
    const Report stopped = game.WaitFor([](const Report& r) { return r.value("paused", false); },
                                        "the game paused without the focus");
    // Processor time is measured over a stretch of real time: there is no frame to step.
    const Seconds cpuBefore = game.Process().CpuTime();
    const auto pauseBegan = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double busy =
        (game.Process().CpuTime() - cpuBefore).count() / SecondsBetween(pauseBegan, Clock::now());
    EXPECT_LE(busy, 0.05) << "share of a processor used while paused";
    EXPECT_EQ(*game.LastReport(), stopped) << "no frame while paused";

    const auto resumed = Clock::now();
    game.Focus();
    const Report back = game.WaitForFrames(stopped, 30);
    const double sinceResume = SecondsBetween(resumed, Clock::now());
    const double advanced = back["time"].get<double>() - stopped["time"].get<double>();
    EXPECT_GT(advanced, 0.0);
    // The time since the focus came back (the first frame after it counts one target frame
    // time), not the seconds without it.
    EXPECT_LE(advanced, sinceResume + 0.05) << "game time across the pause";
}

// Closing the window as a window manager does saves the game; the next start resumes on it.
TEST_F(WindowScenario, Quit) {
    const std::filesystem::path save = DataDir() / "savegame.json";
    std::ofstream(save) << R"({"SaveData100": {"level": 2, "coins": 7}})";

    GameOnDisplay& game = StartGame();
    game.WaitFor(
        [](const Report& r) {
            return InState(r, "Feed") && r.value("level", 0) == 2 && r.value("coins", 0) == 7;
        },
        "level 2 with 7 coins, as saved");
    // The game has read it: what is there after the close, the close wrote.
    std::filesystem::remove(save);
    game.RequestClose();
    EXPECT_EQ(game.Process().WaitForExit(kPatience), 0) << game.Log();
    ASSERT_TRUE(std::filesystem::exists(save)) << "the close saves the game";
    const Report saved = Report::parse(std::ifstream(save), nullptr, false);
    ASSERT_FALSE(saved.is_discarded()) << "savegame.json is JSON";
    EXPECT_EQ(saved["SaveData100"]["level"], 2);
    EXPECT_EQ(saved["SaveData100"]["coins"], 7);

    GameOnDisplay& again = StartGame();
    again.WaitFor(
        [](const Report& r) {
            return InState(r, "Feed") && r.value("level", 0) == 2 && r.value("coins", 0) == 7;
        },
        "the saved level 2 with its 7 coins on the second start");
    again.RequestClose();
    EXPECT_EQ(again.Process().WaitForExit(kPatience), 0) << again.Log();
}

}  // namespace
}  // namespace rankbrawl::e2e
