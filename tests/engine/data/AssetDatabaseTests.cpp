#include <gtest/gtest.h>

#include <string>

#include "engine/data/AssetDatabase.h"
#include "tests/engine/data/DataFixture.h"
#include "tests/engine/data/TestClasses.h"

namespace engine::fixtures {
namespace {

/// The error a load throws, or "" when it loads.
template <class Load>
std::string LoadError(Load load, DataErrorKind* kind = nullptr) {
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
    const char* text;
    const char* expected;
};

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

}  // namespace
}  // namespace engine::fixtures
