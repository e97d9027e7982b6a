#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace rankbrawl {
namespace {

TEST(CommandLine, AcceptsTheDocumentedOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "12"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
    EXPECT_FALSE(ParseCommandLine({}).options.frames.has_value());
}

TEST(CommandLine, RejectsBadInputWithAMessageNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a number"},
        {{"--frames", "ten"}, "not 'ten'"},
        {{"--frames", "-3"}, "not '-3'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--headless", "extra"}, "unknown option 'extra'"},
    };
    for (const Case& c : cases) {
        std::string error = ParseCommandLine(c.args).error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace rankbrawl
