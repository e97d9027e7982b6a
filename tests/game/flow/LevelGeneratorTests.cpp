/*
 * Checks how a LevelGenerator turns a level number into a level template, and which catalogues are
 * refused at load. The fixture writes three level templates first, because a catalogue that names
 * a template without a file does not load. The tests then load catalogues that refer to them, or
 * build an empty one in code. Levels are compared by pointer, so a lookup has to give the
 * template's own Level and not a copy.
 */
#include "game/flow/LevelGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "game/battle/Level.h"
#include "tests/engine/data/DataFixture.h"

namespace {

using Kelvo::Rankbrawl::Level;

// The separator is empty only while the list is, so {"First", "Third"} gives two entries with one
// comma between them. The test level is switched on and names Second whatever the list holds, so
// that template has to exist even for a list without it.
std::string Catalogue(const std::vector<std::string>& templates) {
    std::string list;
    for (const std::string& name : templates) {
        list += (list.empty() ? "" : ", ") + std::string(R"({"template": "templates/levels/)") +
                name + "\"}";
    }
    return R"({"class": "LevelGenerator",
               "testLevel": {"use": true, "value": {"template": "templates/levels/Second"}},
               "levels": [)" +
           list + "]}";
}

class LevelGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"First", "Second", "Third"}) {
            data.Write(
                std::string("templates/levels/") + name + ".json",
                std::string(R"({"name": ")") + name + R"(", "components": [{"class": "Level"}]})");
        }
    }
    /// The Level on the root of templates/levels/NAME.
    Level* Template(const std::string& name) {
        return data.Assets().LoadTemplate("templates/levels/" + name).Get<Level>();
    }
    engine::fixtures::DataFixture data;
};

TEST_F(LevelGeneratorTest, MapsLevelNumbersOntoTheListRepeatingItForEver) {
    struct Case {
        std::vector<std::string> templates;
        int levelNr;
        const char* expected;
    };
    const std::vector<std::string> three = {"First", "Second", "Third"};
    // Numbers count from 1 and wrap at the list's length: with three templates, level 7 is (7 - 1)
    // % 3 = 0, First. INT_MAX gives First too, as 2147483646 divides by three. Level 0 must not
    // follow the bare formula, which would give index -1.
    const Case cases[] = {
        {three, 0, "First"},       {three, 1, "First"},       {three, 2, "Second"},
        {three, 3, "Third"},       {three, 4, "First"},       {three, 7, "First"},
        {three, -5, "First"},      {three, INT_MAX, "First"}, {{"Second"}, 0, "Second"},
        {{"Second"}, 1, "Second"}, {{"Second"}, 2, "Second"}, {{"Second"}, 9, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.templates.size()) + " templates, level " +
                     std::to_string(c.levelNr));
        // The size in the path keeps the catalogues of one and of three templates apart; cases of
        // the same size write the same text again.
        const std::string path = "tuning/Levels" + std::to_string(c.templates.size());
        data.Write(path + ".json", Catalogue(c.templates));
        engine::LogCapture log;
        auto* catalogue = data.Assets().Load<LevelGenerator>(path);
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->GetLevelFab(c.levelNr), Template(c.expected));
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(LevelGeneratorTest, KeepsTheTestLevelAsDataThatPlayDoesNotRead) {
    data.Write("tuning/Levels.json", Catalogue({"First", "Third"}));
    auto* catalogue = data.Assets().Load<LevelGenerator>("tuning/Levels");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->testLevel.use);
    EXPECT_EQ(catalogue->testLevel.value.Get(), Template("Second"));
    // The list is First, Third, so level 2 is Third; a lookup that obeyed the switched-on test
    // level would give Second.
    EXPECT_EQ(catalogue->GetLevelFab(2), Template("Third")) << "not the test level";

    engine::Ref<Level> chosen = Template("First");
    // The reference goes in as First and must come out as First, although use is true and the data
    // names Second.
    catalogue->testLevel.GetTestValue(chosen);
    EXPECT_EQ(chosen.Get(), Template("First"));
}

TEST_F(LevelGeneratorTest, AnEmptyListGivesNoLevelAndSaysSoOnEachLookup) {
    // Made in code and not from data, since a catalogue with an empty list is refused at load. The
    // name is set because the error quotes it.
    LevelGenerator catalogue;
    catalogue.SetName("Empty catalogue");
    engine::LogCapture log;
    EXPECT_EQ(catalogue.GetLevelFab(1), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Empty catalogue' has no levels"), 1u);
    EXPECT_EQ(catalogue.GetLevelFab(4), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST_F(LevelGeneratorTest, DataWithoutALevelToBuildDoesNotLoad) {
    // An entry is named by its index from 0, so the null in second place is reported at /levels/1.
    // A missing list and an empty one get the same message.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"class": "LevelGenerator", "levels": []})",
         ": /levels: a level catalogue lists at least one level template"},
        {R"({"class": "LevelGenerator"})",
         ": /levels: a level catalogue lists at least one level template"},
        {R"({"class": "LevelGenerator", "levels": [{"template": "templates/levels/First"}, null]})",
         ": /levels/1: expected a level template"},
        {R"({"class": "LevelGenerator", "levels": [{"template": "templates/levels/Fourth"}]})",
         ": /levels/0: no template 'templates/levels/Fourth' (no such file"},
    };
    int index = 0;
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        const std::string path = "tuning/Bad" + std::to_string(index++);
        data.Write(path + ".json", json);
        engine::LogCapture log;
        EXPECT_EQ(data.Assets().Load<LevelGenerator>(path), nullptr);
        // This has to stop the test when it fails: the message of the next check reads the first
        // log line, which exists only if something was logged.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(path + ".json" + expected)) << log.Lines()[0].text;
    }
}

}  // namespace
