/*
 * Runs HookList against a plain sorted model and checks that removed entries do not stay in
 * memory. Components of three classes are created in random order and then added, removed and
 * compacted, while their (tick order, creation order) keys are compared with the list's snapshots.
 * Size counts the entries in use, whereas HeldCount also includes removed ones that await a
 * compaction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HookList.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

struct First : Component {
    static constexpr int TickOrder = -5;
};
struct Middle : Component {};
struct Last : Component {
    static constexpr int TickOrder = 5;
};

using Key = std::tuple<int, std::uint64_t>;

// Tuples compare by tick order first and creation order second, so a std::set of these keys sorts
// itself as the list should.
Key KeyOf(const Component& c) {
    return {c.Type().tickOrder, c.CreationOrder()};
}

// These keys come from what the list stored and KeyOf's from the component, so a wrong value
// stored by the list shows up as a mismatch.
std::vector<Key> Keys(const std::vector<HookList::Entry>& entries) {
    std::vector<Key> keys;
    for (const HookList::Entry& e : entries)
        keys.emplace_back(e.order, e.sequence);
    return keys;
}

// Components of three tick orders, made in a shuffled class order so that creation order and
// tick order disagree.
class HookListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& object = SceneObject::Create("holder");
        for (int i = 0; i < 90; ++i) {
            switch (rng() % 3) {
                case 0:
                    components.push_back(&object.Add<First>());
                    break;
                case 1:
                    components.push_back(&object.Add<Middle>());
                    break;
                default:
                    components.push_back(&object.Add<Last>());
                    break;
            }
        }
    }

    std::vector<Key> Snapshot() {
        std::vector<HookList::Entry> entries;
        list.Snapshot(entries);
        return Keys(entries);
    }

    Engine engine;
    // The fixed seed makes a failure repeatable. SetUp draws from the same generator as the tests,
    // so a change in its number of draws alters the operations that follow.
    std::mt19937 rng{7};
    std::vector<Component*> components;
    HookList list;
};

TEST_F(HookListTest, RandomAddsAndRemovesKeepTickOrderAgainstAModel) {
    std::set<Key> model;
    // The flag tells whether a component is in the list, so the test never adds one twice or
    // removes one that is absent.
    std::vector<bool> in(components.size());
    for (int op = 0; op < 5000; ++op) {
        const std::size_t i = rng() % components.size();
        const Component& c = *components[i];
        if (in[i]) {
            list.Remove(c);
            model.erase(KeyOf(c));
        } else {
            list.Add(c);
            model.insert(KeyOf(c));
        }
        in[i] = !in[i];
        ASSERT_EQ(list.Size(), model.size()) << "op " << op;
        // Ordering and compaction are checked at random and not after each operation, so additions
        // and removals pile up in between and meet in many combinations.
        switch (rng() % 8) {
            case 0:
                ASSERT_EQ(Snapshot(), std::vector<Key>(model.begin(), model.end())) << "op " << op;
                break;
            case 1:
                list.Compact();
                break;
            default:
                break;
        }
    }
    EXPECT_EQ(Snapshot(), std::vector<Key>(model.begin(), model.end()));
}

TEST_F(HookListTest, RemovedEntriesDoNotPileUp) {
    for (Component* c : components)
        list.Add(*c);
    list.Compact();
    // Switched off and on again, entries are revived in place.
    for (int round = 0; round < 50; ++round) {
        // Each round takes 9 of the 90 components, starting one further along; over 50 rounds each
        // component is switched off and on 5 times.
        for (std::size_t i = round % 10; i < components.size(); i += 10)
            list.Remove(*components[i]);
        list.Compact();
        for (std::size_t i = round % 10; i < components.size(); i += 10)
            list.Add(*components[i]);
        list.Compact();
    }
    // If additions left their old entries behind, the 450 made in the rounds would show here on
    // top of the 90.
    EXPECT_EQ(list.HeldCount(), components.size());

    // Removed for good, also before they were ever sorted in, they go at a compaction.
    for (Component* c : components)
        list.Remove(*c);
    list.Compact();
    EXPECT_EQ(list.HeldCount(), 0u);
    for (Component* c : components)
        list.Add(*c);
    for (Component* c : components)
        list.Remove(*c);
    // No compaction or snapshot ran between adding and removing, so these entries are dropped
    // while still waiting to be sorted in.
    list.Compact();
    EXPECT_EQ(list.HeldCount(), 0u);
    EXPECT_TRUE(Snapshot().empty());
}

}  // namespace
}  // namespace engine
