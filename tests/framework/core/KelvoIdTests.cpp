/*
 * Checks text identifiers that carry the kind of thing they name in their type: empty and absent
 * text, creation, equality, ordering, and reading from a template. Two identifier classes share
 * one tag and may be compared with each other, while a third has another tag and may not. Equality
 * and ordering follow different rules here: equality wants the same characters, whereas ordering
 * looks at letters first and lets case decide only a tie. The last test sends identifiers through
 * a component's field visitor, so the text comes from JSON instead of a constructor.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <unordered_set>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "framework/core/KelvoId.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

// Declared but not defined: the tags only serve as template arguments, so incomplete types are
// enough.
struct Soldier;
struct Arrow;

class SoldierId : public KelvoId<Soldier> {
public:
    using KelvoId::KelvoId;
};
// Has the same tag as SoldierId but is a separate class, which lets the tests show that equality
// goes by tag and not by class.
class VeteranId : public KelvoId<Soldier> {
public:
    using KelvoId::KelvoId;
};
class ArrowId : public KelvoId<Arrow> {
public:
    using KelvoId::KelvoId;
};

// Evaluated while compiling, so the build stops here if the concept ever holds for this pair.
static_assert(!std::equality_comparable_with<SoldierId, ArrowId>, "kinds never mix");

/// Identifiers as data fields.
class TestRoster : public engine::Component {
public:
    SoldierId leader;
    SoldierId missing;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        // The names given to the visitor are the keys that the JSON in the data test uses, so both
        // must change together.
        v.Field("leader", leader);
        v.Field("missing", missing);
    }
};

RB_REGISTER_COMPONENT(TestRoster, "TestRoster");

TEST(KelvoIdTest, EmptyAndAbsentText) {
    const SoldierId empty = SoldierId::Empty<SoldierId>();
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_TRUE(empty.Id().has_value()) << "empty, not absent";
    EXPECT_EQ(*empty.Id(), "");
    EXPECT_TRUE(SoldierId::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(SoldierId::IsNullOrEmpty(&empty));

    // Absent text counts as empty in IsEmpty, but unlike "" it has no characters to return or
    // hash, so ToString and GetHashCode throw.
    const SoldierId absent(std::nullopt);
    EXPECT_TRUE(absent.IsEmpty());
    EXPECT_FALSE(SoldierId("a").IsEmpty());
    EXPECT_THROW((void)absent.ToString(), std::logic_error);
    EXPECT_THROW((void)absent.GetHashCode(), std::logic_error);
}

TEST(KelvoIdTest, CreateSetsTheTextOnANewIdentifier) {
    // The template argument picks the class of the result; the class the call is made through does
    // not.
    const VeteranId made = SoldierId::Create<VeteranId>("hero");
    EXPECT_EQ(made.ToString(), "hero");
    const std::string& text = made;
    EXPECT_EQ(text, "hero");
    // A missing text stays missing and is not turned into "".
    EXPECT_FALSE(SoldierId::Create<SoldierId>(std::nullopt).Id().has_value());
}

TEST(KelvoIdTest, EqualityIsExactTextOfTheSameKind) {
    const SoldierId a("knight");
    const SoldierId same("knight");
    const VeteranId sameOtherClass("knight");
    const SoldierId upper("Knight");
    const SoldierId absent(std::nullopt);

    EXPECT_TRUE(a == same);
    EXPECT_FALSE(a != same);
    EXPECT_TRUE(a.Equals(&same));
    EXPECT_TRUE(a.Equals(same));
    EXPECT_EQ(a.GetHashCode(), same.GetHashCode());
    EXPECT_TRUE(a.Equals(sameOtherClass)) << "any identifier of the same kind";
    EXPECT_FALSE(a == upper) << "character by character";
    EXPECT_FALSE(a.Equals(std::string("knight"))) << "plain text is not an identifier";
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(a.Equals(absent));
    EXPECT_TRUE(absent == SoldierId(std::nullopt)) << "absent text equals only absent text";

    EXPECT_TRUE(SoldierId::AreEqual(nullptr, nullptr));
    EXPECT_FALSE(SoldierId::AreEqual(nullptr, &a));
    EXPECT_FALSE(SoldierId::AreEqual(&a, nullptr));
    EXPECT_TRUE(SoldierId::AreEqual(&a, &same));

    std::unordered_set<std::size_t> hashes{a.GetHashCode(), same.GetHashCode()};
    EXPECT_EQ(hashes.size(), 1u);
}

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits or underscores.
struct OrderCase {
    const char* name;
    const char* left;
    const char* right;
    int sign;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name << ": \"" << c.left << "\" "
         << (c.sign < 0   ? "before"
             : c.sign > 0 ? "after"
                          : "equal to")
         << " \"" << c.right << "\"";
}

class KelvoIdOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(KelvoIdOrderTest, CollatesWithoutCaseFirst) {
    const OrderCase& c = GetParam();
    const int result = SoldierId(c.left).CompareTo(SoldierId(c.right));
    // Reduces the result to -1, 0 or 1, because only its sign matters: a result of 5 gives 1 - 0 =
    // 1, and -5 gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    const int back = SoldierId(c.right).CompareTo(SoldierId(c.left));
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "antisymmetric";
}

// In the last case "Ab" and "aC" tie on the first letter when case is ignored, then b comes before
// c, so the result is negative even though "A" alone sorts after "a".
INSTANTIATE_TEST_SUITE_P(
    Ids, KelvoIdOrderTest,
    ::testing::Values(OrderCase{"SameText", "abc", "abc", 0},
                      OrderCase{"LetterBeforeCase", "a", "B", -1},
                      OrderCase{"LetterBeforeCaseAfter", "b", "A", 1},
                      OrderCase{"LowerBeforeUpper", "a", "A", -1},
                      OrderCase{"PrefixFirst", "ab", "a", 1}, OrderCase{"EmptyFirst", "", "a", -1},
                      OrderCase{"LaterLetterBeforeEarlierCase", "Ab", "aC", -1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(KelvoIdDataTest, ReadsTextOrNullFromATemplate) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Roster.json", R"({"name": "Roster", "components": [
        {"class": "TestRoster", "leader": "captain", "missing": null}]})");
    TestRoster& roster =
        engine::Spawn(*data.Assets().LoadTemplate("templates/Roster").Get<TestRoster>());
    EXPECT_EQ(roster.leader, SoldierId("captain")) << "copied into the spawned roster";
    EXPECT_FALSE(roster.missing.Id().has_value());

    data.Write("templates/Bad.json", R"({"components": [{"class": "TestRoster", "leader": 3}]})");
    // Caught by hand because the message is checked as well as the type; FAIL reports the case
    // where nothing is thrown.
    try {
        data.Assets().LoadTemplate("templates/Bad");
        FAIL() << "a number is no identifier";
    } catch (const engine::DataError& error) {
        EXPECT_NE(std::string(error.what()).find("expected an id string or null"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace Kelvo::Base
