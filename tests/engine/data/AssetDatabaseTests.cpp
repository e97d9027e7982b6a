/*
 * Writes small JSON assets into a temporary folder, loads them through the database and checks the
 * exact error or what remains loaded afterwards. The first tests cover text that the reader
 * refuses: numbers out of range and nesting beyond the limit. The later ones build assets that
 * refer to each other and make one of them fail, to check which finished assets are dropped with
 * it. Those need the fixture that makes its database the current one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/JsonText.h"
#include "engine/data/TypeRegistry.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

/// The error a load throws, or "" when it loads.
template <class Load>
std::string LoadError(Load load, DataErrorKind* kind = nullptr) {
    // Only a DataError is turned into text; another exception would leave this function. The kind
    // is written only on failure, so callers preset it to a value that differs from the one they
    // expect wherever that matters.
    try {
        load();
    } catch (const DataError& error) {
        if (kind) *kind = error.Kind();
        return error.what();
    }
    return {};
}

struct OverflowCase {
    const char* name;
    // Null makes the test build the text itself: a 1 followed by 399 zeros, far above the largest
    // double of about 1.8e308.
    const char* text;
    const char* expected;
};

// Columns count from 1 and point at the number's first character, its sign included: on the second
// line of the first text, two spaces, the quoted key, the colon and a space fill columns 1 to 11,
// so 1e400 starts at 12. Long numbers are quoted by their first 20 characters.
const OverflowCase kOverflowCases[] = {
    {"too large", "{\"class\": \"TestTuning\",\n  \"speed\": 1e400}",
     "values/T.json: /: malformed JSON at line 2, column 12: the number 1e400 is out of range"},
    {"too large below zero", R"({"class": "TestTuning", "speed": -2.5E+999})",
     "values/T.json: /: malformed JSON at line 1, column 34: the number -2.5E+999 is out of range"},
    {"a whole number of 400 digits", nullptr,
     "values/T.json: /: malformed JSON at line 1, column 34: the number 10000000000000000000... "
     "is out of range"},
};

TEST(AssetDatabaseJson, ANumberOutOfRangeIsMalformedAtItsLineAndColumn) {
    for (const OverflowCase& c : kOverflowCases) {
        DataFixture data;
        const std::string text =
            c.text ? std::string(c.text)
                   : R"({"class": "TestTuning", "speed": 1)" + std::string(399, '0') + "}";
        data.Write("values/T.json", text);
        DataErrorKind kind = DataErrorKind::Invalid;
        EXPECT_EQ(LoadError([&] { data.Assets().LoadAsset("values/T"); }, &kind), c.expected)
            << c.name;
        EXPECT_EQ(kind, DataErrorKind::Malformed) << c.name;
    }
}

/// `levels` lists, one inside the other, around "inner".
std::string Lists(std::size_t levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(AssetDatabaseJson, ListsAndObjectsNestedTooDeepAreRefusedAtTheFirstValueTooDeep) {
    // The root, the components and the component take three levels; the tag's lists the rest.
    const std::size_t fit = kMaxJsonDepth - 3;
    const std::string tooDeep =
        ": lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    // With `fit` lists the text is read whole and fails only because a list is not a string, which
    // is Invalid. One list more is Malformed. The outermost list sits at the tag itself, so list
    // number fit + 1 is `fit` steps of "/0" below it, and 30000 lists stop at the same place.
    struct Case {
        std::size_t lists;
        std::string expected;
    };
    const Case cases[] = {
        {fit, "templates/A.json: /components/0/tag: expected a string, found a list of 1"},
        {fit + 1, "templates/A.json: /components/0/tag" + Repeat("/0", fit) + tooDeep},
        {30000, "templates/A.json: /components/0/tag" + Repeat("/0", fit) + tooDeep},
    };
    // The lambda may capture locals by reference because RunOnStackOf joins its thread before it
    // returns.
    RunOnStackOf(kThreadStack, [&] {
        for (const Case& c : cases) {
            DataFixture data;
            data.Write("templates/A.json", R"({"components": [{"class": "TestMarker", "tag": )" +
                                               Lists(c.lists, "1") + "}]}");
            DataErrorKind kind = DataErrorKind::Invalid;
            EXPECT_EQ(LoadError([&] { data.Assets().LoadTemplate("templates/A"); }, &kind),
                      c.expected)
                << c.lists << " lists";
            EXPECT_EQ(kind, c.lists > fit ? DataErrorKind::Malformed : DataErrorKind::Invalid);
        }
    });
}

/// Looks another asset up by its path once loaded, as a catalogue might; the lookup may fail
/// while this one loads.
class Probe : public Asset {
public:
    Ref<Link> first;
    std::string probe;
    Link* probed = nullptr;
    void Fields(FieldVisitor& v) override {
        Asset::Fields(v);
        v.Field("first", first);
        v.Field("probe", probe);
    }
    // This runs while the probe's own load is still under way, so the lookup is a load nested in
    // another. A failed lookup gives null and a log line instead of an exception, which lets the
    // outer load go on.
    void OnLoaded() override { probed = AssetDatabase::Current()->Load<Link>(probe); }
};

RB_REGISTER_ASSET(Probe, "TestProbe");

class AssetDatabaseLoads : public ::testing::Test {
protected:
    void SetUp() override { AssetDatabase::SetCurrent(&data.Assets()); }
    // Runs before the fixture's members are destroyed, so the current database is never left
    // pointing at a dead one.
    void TearDown() override { AssetDatabase::SetCurrent(nullptr); }
    DataFixture data;
    LogCapture log;
};

TEST_F(AssetDatabaseLoads, AFailedLoadTakesOutTheAssetsItFinishedThatReferToIt) {
    data.WriteAll({{"values/A.json", R"({"class": "TestLink", "next": "values/B", "count": "x"})"},
                   {"values/B.json", R"({"class": "TestLink", "next": "values/A"})"}});
    const std::string error = LoadError([&] { data.Assets().LoadAsset("values/A"); });
    EXPECT_TRUE(error.starts_with("values/A.json: /count: expected a whole number")) << error;
    // B was read whole on the way, with A half-read: it must be read again, and fail with A.
    EXPECT_EQ(LoadError([&] { data.Assets().LoadAsset("values/B"); }), error);
}

TEST_F(AssetDatabaseLoads, AFailedLoadTakesOutTheTemplatesItFinishedThatReferToIt) {
    data.WriteAll(
        {{"values/A.json",
          R"({"class": "TestLink", "spawn": {"template": "templates/T"}, "count": "x"})"},
         {"templates/T.json", R"({"components": [{"class": "TestUnit", "tuning": "values/A"}]})"}});
    const std::string error = LoadError([&] { data.Assets().LoadAsset("values/A"); });
    EXPECT_TRUE(error.starts_with("values/A.json: /count: ")) << error;
    // Read again, T meets itself through A, which a prototype cannot refer to.
    DataErrorKind kind = DataErrorKind::Invalid;
    // The two loads fail differently: starting from A the bad count is the error, while starting
    // from T the chain T, A, T closes first.
    EXPECT_NE(LoadError([&] { data.Assets().LoadTemplate("templates/T"); }, &kind), "");
    EXPECT_EQ(kind, DataErrorKind::Cycle);
}

// P reads B and then, once loaded, looks up C. C reads D and fails on its count, so C and D go
// while P and B stay.
TEST_F(AssetDatabaseLoads, ALoadThatFailsInsideAGoodOneTakesOutOnlyWhatItStarted) {
    data.WriteAll(
        {{"values/P.json", R"({"class": "TestProbe", "first": "values/B",
                                         "probe": "values/C"})"},
         {"values/B.json", R"({"class": "TestLink"})"},
         {"values/C.json", R"({"class": "TestLink", "next": "values/D", "count": "x"})"},
         {"values/D.json", R"({"class": "TestLink", "next": "values/C"})"},
         {"values/E.json", R"({"class": "TestLink", "next": "values/B", "count": "x"})"}});
    auto* probe = data.Assets().Load<Probe>("values/P");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->probed, nullptr);
    // Counted before the failing loads of D and E further down, so the one error here is the
    // probe's lookup of C.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Lines()[0].text.starts_with("values/C.json: /count: ")) << log.Lines()[0].text;

    Link* first = probe->first.Get();
    ASSERT_NE(first, nullptr);
    // The same pointer shows that B was kept and not read a second time.
    EXPECT_EQ(data.Assets().Load<Link>("values/B"), first) << "the good load keeps what it read";
    EXPECT_EQ(data.Assets().Load<Link>("values/D"), nullptr) << "read inside the failed one";
    // A later load that fails takes out only its own: B was there before it.
    EXPECT_EQ(data.Assets().Load<Link>("values/E"), nullptr);
    EXPECT_EQ(data.Assets().Load<Link>("values/B"), first);
}

}  // namespace
}  // namespace engine::fixtures
