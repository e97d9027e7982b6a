/*
 * Tests CheckAssets by writing small asset folders to disk and comparing its return code, its
 * summary and its problem lines. Check runs it on one folder and returns all three in a Result.
 * The classes registered here give the JSON files something to load, with fields and references
 * that can go wrong. Expected codes are 0 for a folder without problems, 1 for one with problems
 * and 2 for a path that is not a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AssetCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace rankbrawl {
namespace {

// An asset whose JSON can be well formed and still be wrong: a speed below zero is logged as an
// error from OnLoaded, and the checker has to turn that log line into a problem of the file.
class CheckTuning : public engine::Asset {
public:
    float speed = 1;
    void Fields(engine::FieldVisitor& v) override {
        Asset::Fields(v);
        v.Field("speed", speed);
    }
    void OnLoaded() override {
        if (speed < 0) engine::Log::Error("speed is below zero");
    }
};

// Has the kinds of field the tests break: plain text, a reference to an asset file, and a
// reference to an object inside the same template, such as "./Bow".
class CheckMarker : public engine::Component {
public:
    std::string tag;
    engine::Ref<CheckTuning> tuning;
    engine::Ref<engine::SceneObject> target;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("tag", tag);
        v.Field("tuning", tuning);
        v.Field("target", target);
    }
};

/// Logs its line as an error once loaded.
class CheckEcho : public engine::Asset {
public:
    std::string line;
    void Fields(engine::FieldVisitor& v) override {
        Asset::Fields(v);
        v.Field("line", line);
    }
    void OnLoaded() override { engine::Log::Error(line); }
};

// These names are what the JSON files give as "class", so a change here has to be made in the test
// data too.
RB_REGISTER_ASSET(CheckTuning, "CheckTuning");
RB_REGISTER_ASSET(CheckEcho, "CheckEcho");
RB_REGISTER_COMPONENT(CheckMarker, "CheckMarker");

/// A folder of its own in the temporary folder, removed with it.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps test programs that run side by side apart; the counter separates
        // the folders of one process, as when a test holds two at once.
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("rb-check-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        // With an error code the removal reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would delete the same folder a second time, perhaps while the other is still in use.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void Write(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, text] : files) {
            std::filesystem::path file = root_ / path;
            // Paths such as "templates/soldiers/Archer.json" need their folders made first. The
            // stream below is a temporary, so the file is closed at the end of its statement,
            // before the checker reads it.
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }
    }
    std::string Path() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

struct Result {
    int code;
    std::string out;
    std::vector<std::string> problems;
};

Result Check(const std::string& dir) {
    std::ostringstream out;
    std::ostringstream problems;
    // Values in a braced list are evaluated from left to right, so CheckAssets has filled `out`
    // before out.str() reads it. Listing out.str() first would give an empty summary.
    Result result{CheckAssets(dir, out, problems), out.str(), {}};
    std::istringstream lines(problems.str());
    // One entry per line, without its line break; no output gives an empty list.
    for (std::string line; std::getline(lines, line);)
        result.problems.push_back(line);
    return result;
}

// Four of these are data files: a value, two templates and a scene. Squad nests Archer and
// overrides its tag, and the scene nests Squad, so a pass covers references, nesting and overrides
// together. The picture holds no real image, which is no problem as long as nothing refers to it.
const std::map<std::string, std::string> kCleanFolder = {
    {"README.md", "# not data\n"},
    {"textures/Grass.png", "not JSON either"},
    {"values/Speed.json", R"({"class": "CheckTuning", "speed": 2.5})"},
    {"templates/soldiers/Archer.json", R"({
        "name": "Archer", "layer": "Default",
        "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]},
        "components": [{"class": "CheckMarker", "tag": "archer", "tuning": "values/Speed",
                        "target": "./Bow"}],
        "children": [{"name": "Bow"}]})"},
    {"templates/Squad.json", R"({
        "name": "Squad",
        "children": [{"template": "templates/soldiers/Archer", "name": "Archer 2",
                      "overrides": [{"path": ".", "component": "CheckMarker",
                                     "fields": {"tag": "second"}}]}]})"},
    {"scenes/Main.json", R"({"roots": [{"template": "templates/Squad"}, {"name": "Camera"}]})"},
};

TEST(AssetCheck, CleanFolderPassesAndCountsOnlyDataFiles) {
    TempFolder folder;
    folder.Write(kCleanFolder);
    Result result = Check(folder.Path());
    EXPECT_EQ(result.code, 0);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_EQ(result.out, "checked 4 files: 0 problems\n");
}

TEST(AssetCheck, UsesTheEngineThatIsAlreadyRunning) {
    engine::Engine running;
    TempFolder folder;
    folder.Write(kCleanFolder);
    EXPECT_EQ(Check(folder.Path()).code, 0);
    // The checker must neither replace the engine made above nor leave another one as the current
    // one.
    EXPECT_EQ(engine::Engine::TryCurrent(), &running);
}

TEST(AssetCheck, FolderWithoutDataPasses) {
    TempFolder empty;
    TempFolder readmeOnly;
    readmeOnly.Write({{"README.md", "# assets\n"}});
    // Having nothing to check counts as a pass with code 0, and a README does not raise the file
    // count.
    for (const TempFolder* folder : {&empty, &readmeOnly}) {
        Result result = Check(folder->Path());
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "checked 0 files: 0 problems\n");
    }
}

// Nine of the ten files are data. Good.json has no problem and UsesMalformed.json adds none of its
// own, which leaves seven problems.
TEST(AssetCheck, ReportsEveryProblemOnceWithItsFileInPathOrder) {
    TempFolder folder;
    folder.Write({
        {"README.md", "# not data\n"},
        {"values/Good.json", R"({"class": "CheckTuning", "speed": 1})"},
        {"values/Malformed.json", "{\"class\": \"CheckTuning\",\n \"speed\": }"},
        {"values/Negative.json", R"({"class": "CheckTuning", "speed": -1})"},
        {"tuning/Mystery.json", R"({"class": "NoSuchAsset"})"},
        {"templates/Typo.json", R"({"components": [{"class": "CheckMarker", "tga": "x"}]})"},
        {"templates/Dangling.json",
         R"({"components": [{"class": "CheckMarker", "target": "./Missing"}]})"},
        // Reaches values/Malformed.json, whose problem is already reported on its own.
        {"templates/UsesMalformed.json",
         R"({"components": [{"class": "CheckMarker", "tuning": "values/Malformed"}]})"},
        {"templates/UsesGone.json",
         R"({"components": [{"class": "CheckMarker", "tuning": "values/Gone"}]})"},
        {"scenes/Main.json", R"({"roots": [], "lights": []})"},
    });
    Result result = Check(folder.Path());
    EXPECT_EQ(result.code, 1);

    // `start` fixes the file and the place inside it, `fragment` a part of the wording; the rest
    // of the message is free to change.
    struct Expected {
        std::string start;
        std::string fragment;
    };
    // In the order the files are visited: sorted by path.
    const std::vector<Expected> expected = {
        {"scenes/Main.json: /lights: ", "unknown key 'lights'"},
        {"templates/Dangling.json: /components/0/target: ", "'./Missing' names no object"},
        {"templates/Typo.json: /components/0/tga: ", "unknown field 'tga' of CheckMarker"},
        {"templates/UsesGone.json: /components/0/tuning: ", "no asset 'values/Gone'"},
        {"values/Malformed.json: /: ", "malformed JSON at line 2"},
        {"tuning/Mystery.json: /class: ", "unknown asset class 'NoSuchAsset'"},
        {"values/Negative.json: ", "speed is below zero"},
    };
    // Malformed.json comes before tuning/Mystery.json although its path sorts later, because
    // templates/UsesMalformed.json is visited earlier and loads it. The size is asserted, not just
    // expected, since the loop indexes both lists.
    ASSERT_EQ(result.problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = result.problems[i];
        EXPECT_TRUE(line.starts_with(expected[i].start)) << line;
        EXPECT_NE(line.find(expected[i].fragment), std::string::npos) << line;
    }
    EXPECT_EQ(result.out, "checked 9 files: 7 problems\n");
}

// The four data files are three materials and a template; the broken picture is not counted.
// Plain.json shows that a material without a texture is fine, and Crate.json must not cause a
// second report for Gone.json.
TEST(AssetCheck, ReportsAMaterialsMissingOrBrokenTextureOnceForItsFile) {
    TempFolder folder;
    folder.Write({
        {"materials/Gone.json",
         R"({"class": "Material", "color": "#FF0000", "texture": "textures/Gone.png"})"},
        {"materials/Words.json", R"({"class": "Material", "texture": "textures/Words.png"})"},
        {"materials/Plain.json", R"({"class": "Material", "color": "#00FF00"})"},
        {"textures/Words.png", "not a picture"},
        // Reaches materials/Gone.json, whose texture is reported with it.
        {"templates/Crate.json", R"({"components": [{"class": "MeshRenderer",
            "mesh": {"primitive": "Box"}, "materials": ["materials/Gone"]}]})"},
    });
    Result result = Check(folder.Path());
    EXPECT_EQ(result.code, 1);
    // Only the start of each line is compared, so what follows "under" may differ from run to run.
    const std::vector<std::string> starts = {
        "materials/Gone.json: /texture: texture 'textures/Gone.png': no such file under ",
        "materials/Words.json: /texture: texture 'textures/Words.png': not a PNG",
    };
    ASSERT_EQ(result.problems.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_TRUE(result.problems[i].starts_with(starts[i])) << result.problems[i];
    }
    EXPECT_EQ(result.out, "checked 4 files: 2 problems\n");
}

// A problem line that already names its file is hard to tell from a logged text that merely looks
// like one. Echo.json logs such a text and must still get its own path in front, while the space
// in "Red Crate" must not break the reading of a real file name.
TEST(AssetCheck, PlacesEachProblemByTheFileItNamesNotByTheWordsOfItsLine) {
    TempFolder folder;
    folder.Write({
        {"materials/Red Crate.json", R"({"class": "Material", "texture": "textures/Gone.png"})"},
        {"templates/Crate.json", R"({"components": [{"class": "MeshRenderer",
            "mesh": {"primitive": "Box"}, "materials": ["materials/Red Crate"]}]})"},
        // An error line of its own that reads like another file's data error.
        {"values/Echo.json", R"({"class": "CheckEcho", "line": "values/Other.json: /x: odd"})"},
    });
    Result result = Check(folder.Path());
    EXPECT_EQ(result.code, 1);
    const std::vector<std::string> starts = {
        "materials/Red Crate.json: /texture: texture 'textures/Gone.png': no such file under ",
        "values/Echo.json: values/Other.json: /x: odd",
    };
    ASSERT_EQ(result.problems.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_TRUE(result.problems[i].starts_with(starts[i])) << result.problems[i];
    }
    // The whole line is compared here, because the prefix test above would miss a note added at
    // its end.
    EXPECT_EQ(result.problems[1], starts[1]) << "nothing says it was reached from elsewhere";
    EXPECT_EQ(result.out, "checked 3 files: 2 problems\n");
}

// The image sits on an inactive child, so being switched off must not hide the missing picture.
// The line names the object by its path from the root, 'Panel/Badge'.
TEST(AssetCheck, ReportsAUiImagesMissingPictureWhereItStands) {
    TempFolder folder;
    folder.Write({
        {"templates/ui/Panel.json", R"({"name": "Panel", "children": [
            {"name": "Badge", "active": false,
             "components": [{"class": "Image", "sprite": "textures/Badge.png"}]}]})"},
    });
    Result result = Check(folder.Path());
    EXPECT_EQ(result.code, 1);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_TRUE(result.problems[0].starts_with(
        "templates/ui/Panel.json: UI sprite 'textures/Badge.png' of 'Panel/Badge': no such file"))
        << result.problems[0];
}

TEST(AssetCheck, RefusesWhatIsNotAFolder) {
    TempFolder folder;
    folder.Write({{"file.json", "{}"}});
    // One path does not exist and the other is a plain file; both are refused alike.
    const std::string paths[] = {folder.Path() + "/missing", folder.Path() + "/file.json"};
    for (const std::string& path : paths) {
        Result result = Check(path);
        EXPECT_EQ(result.code, 2) << path;
        ASSERT_EQ(result.problems.size(), 1u) << path;
        EXPECT_NE(result.problems[0].find("'" + path + "'"), std::string::npos);
        // A refused path gets no summary, so it cannot be mistaken for a check of 0 files.
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace rankbrawl
