/*
 * Checks that loader errors go to the innermost live DataErrorCapture and reach the log only when
 * there is none. One test provokes failures in a template, an asset and a scene under two nested
 * captures, then repeats the first failure after both have ended.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/DataErrorCapture.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

TEST(DataErrorCapture, TakesTheLoadersErrorsWholeInPlaceOfTheirLinesAndNests) {
    DataFixture data;
    data.WriteAll({{"templates/A.json", R"({"components": [{"class": "Nope"}]})"},
                   {"scenes/S.json", R"({"roots": [{"template": "templates/Gone"}]})"}});
    LogCapture log;
    {
        DataErrorCapture outer;
        {
            DataErrorCapture inner;
            EXPECT_EQ(data.Assets().FindTemplate("templates/A"), nullptr);
            ASSERT_EQ(inner.Errors().size(), 1u);
            const DataError& error = inner.Errors()[0];
            EXPECT_EQ(error.Kind(), DataErrorKind::Invalid);
            EXPECT_EQ(error.File(), "templates/A.json");
            EXPECT_EQ(error.Pointer(), "/components/0");
        }
        EXPECT_EQ(data.Assets().Load<Tuning>("values/Gone"), nullptr);
        EXPECT_FALSE(SceneLoader(data.Assets()).Load("S"));
        ASSERT_EQ(outer.Errors().size(), 2u) << "the inner capture kept its own";
        EXPECT_EQ(outer.Errors()[0].Kind(), DataErrorKind::NoSuchFile);
        // The template is what is missing, but the error names the scene file that refers to it.
        EXPECT_EQ(outer.Errors()[1].File(), "scenes/S.json");
        EXPECT_TRUE(log.Lines().empty());
    }
    // The template that failed inside the capture fails again here and is reported anew, now as a
    // log line made of file, pointer and message.
    EXPECT_EQ(data.Assets().FindTemplate("templates/A"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << "without a capture, the error is logged";
    EXPECT_EQ(log.Lines()[0].text,
              "templates/A.json: /components/0: unknown component class 'Nope'");
}

}  // namespace
}  // namespace engine::fixtures
