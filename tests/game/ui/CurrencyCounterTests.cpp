/*
 * Drives a CurrencyCounter through simulated particle bursts and checks the number it shows, its
 * start and done events and its list of live bursts. A test sets the shown number, calls
 * RewardCoins and steps the engine, so that coins fly into the counter's box and each hit adds the
 * burst's coin value. When the bursts are done, the counter jumps to the rewarded total, even if
 * some coins missed. Coins move only when frames are stepped, and starts, dones and shownAtDone
 * are written by listeners added in SetUp, so the order of steps and expectations matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

#include "engine/math/Quaternion.h"
#include "tests/game/ui/CurrencyFixture.h"

namespace currency_testing {
namespace {

using engine::Vector3;

/// One reward (or two) from the origin, with the number shown before it.
struct RewardCase {
    const char* name;
    int value;  ///< coins per particle, on the template
    int shown;
    int coins;
    int endTotal;        ///< below 0: the simple form
    int hitsAllowed;     ///< below 0: every coin reaches the counter
    int secondRewardAt;  ///< below 0: none; else made when this number is shown
    int expectedEnd;
    int expectedHighest;  ///< the highest number shown before the end
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it a case would print as raw bytes.
void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.name;
}

// In the first row the box goes away after three hits, so the number climbs from 10 to 13 and then
// jumps to 10 + 5 = 15. An explicit total replaces that sum but not the climb: five hits still
// show 15 before the end sets 100 or 3. Two rewards add up to 10 + 5 + 5 = 20, even when the hits
// stop at 13.
const RewardCase kRewardCases[] = {
    {"FifteenWithOnlyThreeHits", 1, 10, 5, -1, 3, -1, 15, 13},
    {"ExplicitTotalWhateverIsShown", 1, 10, 5, 100, -1, -1, 100, 15},
    {"ExplicitTotalBelowTheShownNumber", 1, 10, 5, 3, -1, -1, 3, 15},
    {"ValueTenPerHit", 10, 0, 5, -1, -1, -1, 50, 50},
    {"SecondRewardWhileCountingKeepsTheCoinsInTheAir", 1, 10, 5, -1, -1, 12, 20, 20},
    {"SecondRewardWhileCountingWithFewHits", 1, 10, 5, -1, 3, 12, 20, 13},
};

class CurrencyRewardTest : public CurrencyTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CurrencyRewardTest, EndsOnItsTotalAfterCountingTheCoinsThatArrive) {
    const RewardCase& c = GetParam();
    // SetUp already loads a burst worth 1, so only other values need a template of their own.
    if (c.value != 1) UseBurstWorth(c.value);
    counter->SetValue(c.shown);
    if (c.endTotal < 0) {
        counter->RewardCoins({}, c.coins);
    } else {
        counter->RewardCoins({}, c.coins, c.endTotal);
    }
    EXPECT_TRUE(counter->IsCounting());
    EXPECT_EQ(starts, 1);

    auto& box = *counter->Get<engine::BoxCollider>();
    int highest = counter->CachedCoins();
    bool secondDone = c.secondRewardAt < 0;
    int frames = 0;
    // The limit of 600 frames, 10 s, turns a count that never ends into a failed expectation below
    // instead of a hang.
    while (counter->IsCounting() && frames++ < 600) {
        Step();
        // The step that ends the count also shows the end total. Leaving here keeps that jump out
        // of highest, which would otherwise be 15 rather than 13 in the first case.
        if (!counter->IsCounting()) break;
        highest = std::max(highest, counter->CachedCoins());
        EXPECT_EQ(Shown(), std::to_string(counter->CachedCoins()));
        if (c.hitsAllowed >= 0 && counter->CachedCoins() >= c.shown + c.hitsAllowed * c.value) {
            box.SetEnabled(false);  // the coins still in the air fly past
        }
        // The match is exact: if one frame took the number from 11 to 13, the second reward would
        // never be made, which the check after the loop reports.
        if (!secondDone && counter->CachedCoins() == c.secondRewardAt) {
            secondDone = true;
            box.SetEnabled(true);
            counter->RewardCoins({}, c.coins);
            // At 12 the first burst still has three coins in the air, so the new burst joins it in
            // the list rather than replacing it.
            EXPECT_EQ(counter->Explosions().size(), 2u);
        }
    }
    EXPECT_TRUE(secondDone) << "the second reward was made";
    EXPECT_FALSE(counter->IsCounting());
    EXPECT_EQ(counter->CachedCoins(), c.expectedEnd);
    EXPECT_EQ(Shown(), std::to_string(c.expectedEnd));
    EXPECT_EQ(highest, c.expectedHighest);
    EXPECT_EQ(starts, 1) << "one count, however many rewards";
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(shownAtDone, c.expectedEnd) << "the total is shown when the count is done";
    EXPECT_TRUE(counter->Explosions().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rewards, CurrencyRewardTest, ::testing::ValuesIn(kRewardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, EachCountRaisesItsStartOnceAndItsDoneOnceAtTheEnd) {
    counter->RewardCoins({}, 2);
    // 20 frames are a third of a second, less than the half second a coin flies, so the second
    // reward falls inside the first count.
    Step(20);
    counter->RewardCoins({}, 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(dones, 0);
    StepUntilDone();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(dones, 1);
    Step(60);
    EXPECT_EQ(dones, 1) << "an idle counter raises nothing";

    counter->RewardCoins({}, 1);
    EXPECT_EQ(starts, 2) << "a new count after the last one ended";
    StepUntilDone();
    EXPECT_EQ(dones, 2);
    EXPECT_EQ(counter->CachedCoins(), 5);
}

TEST_F(CurrencyTest, TheCountersEventsStartWithoutTheListenersGivenBeforeItWasCreated) {
    engine::SceneObject& holder = engine::SceneObject::Create("Holder");
    // Keeping the holder inactive delays the counter's start-up until SetActive(true), which
    // leaves a gap in which to add the early listener.
    holder.SetActive(false);
    auto& fresh = holder.Add<CurrencyCounter>();
    int early = 0;
    fresh.OnCountDone.AddListener([&early] { ++early; });
    holder.SetActive(true);
    int late = 0;
    fresh.OnCountDone.AddListener([&late] { ++late; });
    fresh.RewardCoins({}, 1, 4);  // no template: the count ends at once
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(fresh.CachedCoins(), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no currencyExplosionFab"), 1u);
}

TEST_F(CurrencyTest, DisablingWhileCountingShowsThePendingTotalAndEndsTheCount) {
    struct Case {
        const char* name;
        bool byObject;  ///< the screen is hidden, rather than the counter disabled
    };
    for (const Case c : {Case{"ComponentDisabled", false}, Case{"ScreenHidden", true}}) {
        SCOPED_TRACE(c.name);
        counter->SetValue(10);
        // Both cases run on the same counter, so the tallies restart here; the first reward makes
        // one start and the one after re-enabling makes the second.
        starts = dones = 0;
        counter->RewardCoins({}, 5);
        for (int frame = 0; frame < 120 && counter->CachedCoins() < 12; ++frame)
            Step();
        ASSERT_EQ(counter->CachedCoins(), 12);
        // The counter empties its list when it is disabled, so this reference is taken beforehand
        // to see whether the burst object itself goes away.
        const engine::Ref<CurrencyExplosion> flying = counter->Explosions().front();
        ASSERT_TRUE(flying);

        if (c.byObject) {
            overlay->SetActive(false);
        } else {
            counter->SetEnabled(false);
        }
        // Disabling settles the count inside the call: the three coins still in the air take 12 to
        // 15 before another frame runs.
        EXPECT_EQ(counter->CachedCoins(), 15);
        EXPECT_EQ(Shown(), "15");
        EXPECT_FALSE(counter->IsCounting());
        EXPECT_EQ(dones, 1);
        EXPECT_TRUE(counter->Explosions().empty());
        Step();
        EXPECT_FALSE(flying) << "the bursts are destroyed";

        if (c.byObject) {
            overlay->SetActive(true);
        } else {
            counter->SetEnabled(true);
        }
        Step(60);
        EXPECT_EQ(counter->CachedCoins(), 15);
        EXPECT_EQ(dones, 1) << "nothing more to end";

        counter->RewardCoins({}, 2);
        StepUntilDone();
        EXPECT_EQ(counter->CachedCoins(), 17) << "counts on from the total";
        EXPECT_EQ(starts, 2);
        EXPECT_EQ(dones, 2);
    }
}

TEST_F(CurrencyTest, DisablingWhileIdleRaisesNothing) {
    counter->SetValue(3);
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(counter->CachedCoins(), 3);
}

TEST_F(CurrencyTest, ARewardToAHiddenCounterIsCountedAtOnce) {
    overlay->SetActive(false);
    // Nothing can fly while the overlay is inactive, so the call raises both events itself and
    // goes straight to the explicit total.
    counter->RewardCoins({}, 5, 40);
    EXPECT_FALSE(counter->IsCounting());
    EXPECT_EQ(counter->CachedCoins(), 40);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(counter->Explosions().empty());
}

TEST_F(CurrencyTest, ParticlesThatAreNotCoinsAreIgnored) {
    auto& sparks = *engine::Spawn(data.Assets().LoadTemplate("templates/Sparks"))
                        .Get<engine::ParticleSystem>();
    // The template emits nothing by itself; 20 a second over its half second gives about ten
    // sparks, on the same path as the coins but without a CurrencyExplosion.
    sparks.emission.rateOverTime = 20;
    counter->SetValue(7);
    int hits = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        // Counting the hits proves that the sparks reached the collider; otherwise an unchanged 7
        // could just mean that they missed.
        hits += sparks.CollisionEventCount(counter->Owner());
    }
    EXPECT_GT(hits, 0) << "the sparks do hit the counter";
    EXPECT_EQ(counter->CachedCoins(), 7);
    EXPECT_EQ(Shown(), "7");
}

TEST_F(CurrencyTest, BurstsEndingEarlyOrDestroyedFromOutsideEndTheCount) {
    // A burst the count cannot wait for: refused at Init, so done at once.
    PrototypeSystem().duration = 0;
    counter->SetValue(1);
    counter->RewardCoins({}, 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "duration"), 1u);
    // A finished burst is noticed on the next frame, not inside RewardCoins, so the count takes
    // exactly one step and then adds the five coins to 1.
    EXPECT_EQ(StepUntilDone(), 1);
    EXPECT_EQ(counter->CachedCoins(), 6);

    // One that something else destroys.
    PrototypeSystem().duration = 0.5f;
    counter->RewardCoins({}, 5);
    // The counter must cope with a burst that vanishes while listed: it treats it as done one
    // frame later and still pays out, 6 + 5 = 11.
    engine::Destroy(counter->Explosions().front()->Owner());
    EXPECT_EQ(StepUntilDone(), 1);
    EXPECT_EQ(counter->CachedCoins(), 11);
    EXPECT_EQ(dones, 2);
}

TEST_F(CurrencyTest, NumbersNearTheIntLimitsSaturate) {
    UseBurstWorth(std::numeric_limits<int>::max());
    // One below the limit, a single coin of this value would already overflow an int, so both the
    // pending total and the additions per hit have to clamp.
    counter->SetValue(std::numeric_limits<int>::max() - 1);
    counter->RewardCoins({}, 3);
    EXPECT_EQ(counter->CachedTotalAfterReward(), std::numeric_limits<int>::max());
    StepUntilDone();
    EXPECT_EQ(counter->CachedCoins(), std::numeric_limits<int>::max());

    counter->SetValue(-42);
    EXPECT_EQ(Shown(), "-42");
}

}  // namespace
}  // namespace currency_testing
