/*
 * Runs one set of expectations over both analytics implementations through their common interface,
 * after checking the static level naming they share. The typed suite instantiates its test once
 * per listed class, so a further implementation is covered by adding it to the type list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "framework/services/KelvoAnalyticsDummy.h"
#include "framework/services/KelvoAnalyticsPelsa.h"

namespace Kelvo::Base {
namespace {

TEST(KelvoAnalyticsTest, LevelToStringNamesTheLevelInDecimal) {
    const std::pair<int, const char*> cases[] = {
        {0, "Level_0"}, {7, "Level_7"}, {12, "Level_12"}, {-3, "Level_-3"}};
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(KelvoAnalytics::LevelToString(level), text);
    }
}

template <class T>
class AnalyticsImplementationTest : public ::testing::Test {};

using Implementations = ::testing::Types<KelvoAnalyticsDummy, KelvoAnalyticsPelsa>;
TYPED_TEST_SUITE(AnalyticsImplementationTest, Implementations);

TYPED_TEST(AnalyticsImplementationTest, TakesEveryReportAndLogsItAtDebugLevel) {
    // Held as the base type, so the calls and their overloads resolve on the interface and not on
    // the concrete class.
    std::unique_ptr<KelvoAnalytics> analytics = std::make_unique<TypeParam>();
    engine::LogCapture log;
    analytics->OnLevelStarted(4);
    analytics->OnLevelCompleted(4);
    analytics->OnLevelCompleted(4, 250);
    analytics->OnLevelFailed(5);
    analytics->OnLevelFailed(5, 90);
    analytics->TrackDesignEvent("tutorial_done", 1.5f);

    // Fatal on purpose: the loop below indexes six lines and would read past the end of a shorter
    // log.
    ASSERT_EQ(log.Lines().size(), 6u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug), 6u);
    const char* expected[] = {"OnLevelStarted Level_4",
                              "OnLevelCompleted Level_4",
                              "OnLevelCompleted Level_4 score=250",
                              "OnLevelFailed Level_5",
                              "OnLevelFailed Level_5 score=90",
                              "TrackDesignEvent tutorial_done"};
    for (std::size_t i = 0; i < 6; ++i) {
        // A substring match, so an implementation may put its own text around the expected part;
        // the order of lines must still follow the order of calls.
        EXPECT_NE(log.Lines()[i].text.find(expected[i]), std::string::npos) << log.Lines()[i].text;
    }
}

}  // namespace
}  // namespace Kelvo::Base
