/*
 * Checks random picks, shuffles and random subsets of vectors and arrays, drawn either from a
 * passed-in seeded generator or from the global one. The seeded tests run a copy, or a second
 * generator with the same seed, beside the one under test; an equal next draw afterwards shows
 * that both consumed the same amount of randomness. The global tests set the state with InitState,
 * then compare GetState or look at what comes out. The last test feeds the same helpers from a
 * component filled by a template.
 */
#include "framework/helpers/CollectionExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/math/SeededRandom.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spawn.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

using Ints = std::vector<int>;

// True when `random` has made no draw since it was copied into `copy`.
bool Untouched(engine::SeededRandom random, engine::SeededRandom copy) {
    // Both generators arrive by value, so the draws made here do not advance the caller's and the
    // check can be repeated in the middle of a test.
    return random.Next() == copy.Next();
}

// The forward Fisher-Yates shuffle drawn from [i, n) at every position.
template <class T>
void ReferenceShuffle(std::vector<T>& items, engine::SeededRandom& random) {
    // The last position draws from [n - 1, n), which can only give n - 1. That draw swaps nothing
    // but still advances the generator, so three items cost three draws, not two.
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i)
        std::swap(items[i], items[random.Next(i, n)]);
}

TEST(ListExtensions, IsNullOrEmpty) {
    const Ints none;
    const Ints one{1};
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&none));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(&one));
}

TEST(ListExtensions, PicksFromAnEmptyListGiveTheDefaultWithoutADraw) {
    engine::SeededRandom random(3);
    const engine::SeededRandom before = random;
    const std::vector<std::string> empty;
    EXPECT_EQ(ListExtensions::GetRandom(empty, random), "");
    // A non-empty start value shows that the failing call overwrites the result instead of leaving
    // it alone.
    std::string result = "stale";
    EXPECT_FALSE(ListExtensions::TryGetRandom(empty, random, result));
    EXPECT_EQ(result, "") << "set in every case";
    EXPECT_TRUE(Untouched(random, before));

    engine::Random::InitState(11);
    // The overloads without a generator argument draw from global state, so "no draw" is checked
    // by comparing that state before and after.
    const auto state = engine::Random::GetState();
    EXPECT_EQ(ListExtensions::GetRandom(Ints{}), 0);
    int global = 5;
    EXPECT_FALSE(ListExtensions::TryGetRandom(Ints{}, global));
    EXPECT_EQ(global, 0);
    EXPECT_EQ(engine::Random::GetState(), state);
}

TEST(ListExtensions, PicksDrawOneIndexFromTheCount) {
    const Ints list{10, 20, 30, 40};
    engine::SeededRandom random(42);
    // The reference makes one draw from [0, 4) per pick. If GetRandom drew twice or used another
    // range, the two streams would drift apart and a later round would fail.
    engine::SeededRandom reference(42);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(ListExtensions::GetRandom(list, random), list[reference.Next(0, 4)]);
    }
    int result = 0;
    EXPECT_TRUE(ListExtensions::TryGetRandom(Ints{7}, random, result));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(ListExtensions::TryGetRandom(Ints{8}, result));
    EXPECT_EQ(result, 8);

    // The global generator: every element can come up, nothing else does.
    engine::Random::InitState(5);
    // With 400 picks over four elements each is expected about 100 times, so the floor of 50
    // leaves wide room for chance. The fixed seed keeps the counts the same from run to run.
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i)
        ++seen[ListExtensions::GetRandom(list)];
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [value, count] : seen) {
        EXPECT_NE(std::find(list.begin(), list.end(), value), list.end());
        EXPECT_GT(count, 50);
    }
}

TEST(ListExtensions, ShuffleDrawsOncePerPositionForwardFromI) {
    engine::SeededRandom random(9);
    engine::SeededRandom before = random;
    Ints empty;
    ListExtensions::Shuffle(empty, random);
    EXPECT_TRUE(Untouched(random, before));

    Ints one{4};
    before = random;
    ListExtensions::Shuffle(one, random);
    EXPECT_EQ(one, Ints{4});
    // Advancing the copy by the one expected draw brings it level with the generator that did the
    // shuffle, which is why this copy is not const.
    before.Next(0, 1);
    EXPECT_TRUE(Untouched(random, before)) << "exactly one draw, from [0, 1)";

    for (int seed : {1, 2, 77}) {
        Ints shuffled{1, 2, 3, 4, 5, 6, 7, 8};
        Ints expected = shuffled;
        engine::SeededRandom a(seed);
        engine::SeededRandom b(seed);
        ListExtensions::Shuffle(shuffled, a);
        ReferenceShuffle(expected, b);
        EXPECT_EQ(shuffled, expected) << "seed " << seed;
        // Equal orders alone would not reveal an extra draw after the last swap; comparing the
        // next number does.
        EXPECT_TRUE(Untouched(a, b)) << "n draws";
    }
}

TEST(ListExtensions, SeededShuffleIsRepeatableAndEveryOrderIsEquallyLikely) {
    const Ints source{1, 2, 3};
    Ints first = source;
    Ints again = source;
    engine::SeededRandom a(1234);
    engine::SeededRandom b(1234);
    ListExtensions::Shuffle(first, a);
    ListExtensions::Shuffle(again, b);
    EXPECT_EQ(first, again);

    // Drawing j from [0, n) instead would favour some of the six orders by a quarter.
    std::map<Ints, int> counts;
    // One generator serves all the runs. Seeding it inside the loop would produce the same order
    // 27000 times.
    engine::SeededRandom random(99);
    constexpr int kRuns = 27000;
    for (int i = 0; i < kRuns; ++i) {
        Ints items = source;
        ListExtensions::Shuffle(items, random);
        ++counts[items];
    }
    ASSERT_EQ(counts.size(), 6u);
    // Each order is expected 27000 / 6 = 4500 times. Drawing from [0, n) gives 27 equally likely
    // paths, which six orders cannot share evenly: they get 4 or 5 paths each, so about 4000 or
    // 5000 runs, both outside the tolerance of 250.
    for (const auto& [order, count] : counts)
        EXPECT_NEAR(count, kRuns / 6, 250);
}

TEST(ListExtensions, GlobalShuffleKeepsTheElements) {
    engine::Random::InitState(21);
    Ints items{5, 1, 4, 2, 3};
    const auto state = engine::Random::GetState();
    ListExtensions::Shuffle(items);
    EXPECT_NE(engine::Random::GetState(), state);
    // Sorting removes the order, so what is compared is that no element was lost or duplicated.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (Ints{1, 2, 3, 4, 5}));
}

// One request for random items: count is what the caller asks for and may be negative or larger
// than the source, size is how many must come back.
struct ItemsCase {
    const char* name;
    Ints source;
    int count;
    std::size_t size;
};

void PrintTo(const ItemsCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomItems : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(RandomItems, TakesDistinctPositionsAndLeavesTheSource) {
    const ItemsCase& c = GetParam();
    const Ints source = c.source;
    for (bool seeded : {true, false}) {
        // Both generators are reset on each pass, so the seeded and the global form each start
        // from a fixed state.
        engine::SeededRandom random(17);
        engine::Random::InitState(17);
        const Ints picked = seeded ? ListExtensions::GetRandomItems(source, random, c.count)
                                   : ListExtensions::GetRandomItems(source, c.count);
        EXPECT_EQ(source, c.source);
        ASSERT_EQ(picked.size(), c.size) << (seeded ? "seeded" : "global");
        // Every picked element comes from its own position of the source.
        Ints left = source;
        // Each match is erased once used, so taking one position twice fails at the second search.
        // For {7, 7, 7} three picks need three separate sevens, which a plain membership test
        // would not notice.
        for (int value : picked) {
            auto it = std::find(left.begin(), left.end(), value);
            ASSERT_NE(it, left.end()) << value;
            left.erase(it);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListExtensions, RandomItems,
                         ::testing::Values(ItemsCase{"NoneForZero", {1, 2, 3, 4, 5}, 0, 0},
                                           ItemsCase{"NoneForNegative", {1, 2, 3}, -2, 0},
                                           ItemsCase{"SomeOfThem", {1, 2, 3, 4, 5}, 2, 2},
                                           ItemsCase{"AllForTooMany", {1, 2, 3, 4, 5}, 100, 5},
                                           ItemsCase{"EqualElementsBothAppear", {7, 7, 7}, 3, 3},
                                           ItemsCase{"EmptySource", {}, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListExtensions, SeededRandomItemsSortByOneKeyPerElement) {
    const Ints source{10, 20, 30, 40, 50, 60};
    engine::SeededRandom random(5);
    engine::SeededRandom reference(5);
    const Ints picked = ListExtensions::GetRandomItems(source, random, 4);

    // The expected result is rebuilt by hand: one key is drawn for each of the six elements,
    // although four are returned, and the smallest keys win. The keys must be drawn in list order
    // to match the stream.
    std::vector<std::pair<int, int>> keyed;  // (key, value), in list order
    for (int value : source)
        keyed.emplace_back(reference.Next(), value);
    // A stable sort keeps elements with equal keys in list order, so the expectation is defined
    // even on a tie.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Ints expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(keyed[static_cast<std::size_t>(i)].second);
    EXPECT_EQ(picked, expected);
    EXPECT_TRUE(Untouched(random, reference));
}

TEST(ArrayExtensions, PicksAndShuffleMatchTheListForms) {
    const std::array<int, 0> empty{};
    engine::SeededRandom random(8);
    const engine::SeededRandom before = random;
    EXPECT_EQ(ArrayExtensions::GetRandom(empty, random), 0);
    int result = 3;
    EXPECT_FALSE(ArrayExtensions::TryGetRandom(empty, random, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Untouched(random, before));

    const std::array<int, 1> single{6};
    EXPECT_TRUE(ArrayExtensions::TryGetRandom(single, result));
    EXPECT_EQ(result, 6);

    std::array<int, 6> array{1, 2, 3, 4, 5, 6};
    Ints list(array.begin(), array.end());
    engine::SeededRandom a(31);
    engine::SeededRandom b(31);
    // The same seed on equal contents must give the same order, which ties the array form to the
    // list form already checked against the reference shuffle.
    ArrayExtensions::Shuffle(array, a);
    ListExtensions::Shuffle(list, b);
    EXPECT_TRUE(std::equal(array.begin(), array.end(), list.begin(), list.end()));

    const std::array<int, 3> picks{4, 5, 6};
    engine::SeededRandom c(2);
    engine::SeededRandom d(2);
    EXPECT_EQ(ArrayExtensions::GetRandom(picks, c), picks[d.Next(0, 3)]);

    int raw[] = {1, 2, 3, 4};
    // The span refers to the raw array itself, so the shuffle happens in place; after sorting, the
    // largest value must be back at the end.
    ArrayExtensions::Shuffle(std::span<int>(raw));
    std::sort(std::begin(raw), std::end(raw));
    EXPECT_EQ(raw[3], 4);
}

// A lineup set in data; the picks work on what the template gave it.
class LineupProbe : public engine::Component {
public:
    std::vector<std::string> names;
    std::array<int, 4> slots{};
    int seed = 0;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("names", names);
        v.Field("slots", slots);
        v.Field("seed", seed);
    }
};

// The registered name is what the template below gives as "class"; the two strings must stay equal
// for the component to be found.
RB_REGISTER_COMPONENT(LineupProbe, "CollectionTestLineup");

TEST(CollectionData, SeededPicksOverListsFromATemplateRepeat) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Lineup.json", R"({
      "name": "Lineup",
      "components": [{"class": "CollectionTestLineup", "seed": 12,
                      "names": ["archer", "lancer", "brute", "scout"], "slots": [3, 1, 4, 1]}]
    })");
    engine::SceneObject& lineup = engine::Spawn(data.Assets().LoadTemplate("templates/Lineup"));
    const LineupProbe& probe = *lineup.Get<LineupProbe>();
    ASSERT_EQ(probe.names.size(), 4u);

    // Each call builds a new generator from the template's seed and shuffles copies, leaving the
    // probe as it was loaded. The order of the four steps matters, because they share one stream
    // and each starts where the previous one stopped.
    const auto run = [&probe] {
        engine::SeededRandom random(probe.seed);
        std::vector<std::string> order = probe.names;
        ListExtensions::Shuffle(order, random);
        std::array<int, 4> slots = probe.slots;
        ArrayExtensions::Shuffle(slots, random);
        order.push_back(ListExtensions::GetRandom(probe.names, random));
        order.push_back(std::to_string(ArrayExtensions::GetRandom(slots, random)));
        return order;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(run(), first);
    // The result holds six strings: four shuffled names, one picked name and one slot as text.
    // Only the first four must be a permutation of the template's names.
    std::vector<std::string> shuffled(first.begin(), first.begin() + 4);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<std::string>{"archer", "brute", "lancer", "scout"}));
}

}  // namespace
}  // namespace Kelvo::Base
