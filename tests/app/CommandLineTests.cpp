/*
 * Tests ParseCommandLine on plain argument lists. The returned ParseResult carries the options and
 * an error text, which is empty when the input was accepted. Several options hold no value until
 * they are given, so "not given" can be told from any real value; rejected input is checked by a
 * fragment of its message.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace rankbrawl {
namespace {

TEST(CommandLine, AcceptsTheDocumentedOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "12"});
    // Asserted first, because the options mean little once parsing has failed.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
    EXPECT_FALSE(ParseCommandLine({}).options.frames.has_value());
    EXPECT_EQ(ParseCommandLine({"--data-dir", "/tmp/saves"}).options.dataDir, "/tmp/saves");
    EXPECT_EQ(ParseCommandLine({}).options.command, Command::Run);
    EXPECT_EQ(ParseCommandLine({"--assets", "/opt/game/assets"}).options.assetsDir,
              "/opt/game/assets");
}

// Here the option is accepted together with --frames; its clashes with --headless and --screenshot
// are rows of the table of rejected input below.
TEST(CommandLine, ReportsPositionsOnlyFromAWindow) {
    EXPECT_FALSE(ParseCommandLine({}).options.reportPositions.has_value());
    ParseResult r = ParseCommandLine({"--report-positions", "out/report.json", "--frames", "5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.reportPositions, "out/report.json");
    EXPECT_NE(UsageText().find("--report-positions FILE"), std::string::npos);
}

TEST(CommandLine, TellsANamedSceneFromTheDefault) {
    EXPECT_FALSE(ParseCommandLine({}).options.scene.has_value());
    EXPECT_EQ(ParseCommandLine({"--scene", "Main"}).options.scene, "Main");
}

// The folder may follow the command directly or come with --assets, and both fill assetsDir. With
// neither, parsing still succeeds and leaves assetsDir without a value.
TEST(CommandLine, CheckAssetsReadsTheGivenFolderOrLeavesItToBeFound) {
    ParseResult given = ParseCommandLine({"check-assets", "some/folder"});
    ASSERT_EQ(given.error, "");
    EXPECT_EQ(given.options.command, Command::CheckAssets);
    EXPECT_EQ(given.options.assetsDir, "some/folder");

    ParseResult defaulted = ParseCommandLine({"check-assets"});
    ASSERT_EQ(defaulted.error, "");
    EXPECT_EQ(defaulted.options.command, Command::CheckAssets);
    EXPECT_FALSE(defaulted.options.assetsDir.has_value());
    EXPECT_EQ(ParseCommandLine({"check-assets", "--assets", "b"}).options.assetsDir, "b");

    EXPECT_TRUE(ParseCommandLine({"check-assets", "--help"}).options.help);
    EXPECT_NE(UsageText().find("check-assets [DIR]"), std::string::npos);
}

// A fragment is enough for each row, so the wording around it can change, but it has to name the
// option or value at fault.
TEST(CommandLine, RejectsBadInputWithAMessageNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Position matters: check-assets is a command only as the first word, so after --headless it
    // is an unknown option. Numbers must be whole and not negative, which rules out "12x" and
    // "-3". A folder after check-assets counts as the same setting as --assets, so using both is
    // reported as given twice.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a number"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--frames", "ten"}, "not 'ten'"},
        {{"--frames", "-3"}, "not '-3'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--headless", "extra"}, "unknown option 'extra'"},
        {{"--headless", "check-assets"}, "unknown option 'check-assets'"},
        {{"check-assets", "a", "b"}, "one folder, not also 'b'"},
        {{"--assets"}, "--assets needs a folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--assets", "a", "--assets", "b"}, "given twice, as 'a' and 'b'"},
        {{"check-assets", "a", "--assets", "b"}, "given twice, as 'a' and 'b'"},
        {{"check-assets", "--frames", "3"}, "do not go with check-assets"},
        {{"check-assets", "--bogus"}, "unknown option '--bogus'"},
        {{"--report-positions"}, "--report-positions needs a file"},
        {{"--report-positions", "r.json", "--headless"}, "does not go with --headless"},
        {{"--screenshot", "s.png", "--report-positions", "r.json"},
         "does not go with --screenshot"},
    };
    for (const Case& c : cases) {
        std::string error = ParseCommandLine(c.args).error;
        // The message shown on failure is the error itself; an empty one means the input was
        // wrongly accepted.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace rankbrawl
