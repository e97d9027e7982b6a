/*
 * Checks the pacing settings that the ads base class holds and the dummy implementation that
 * answers ad requests without a network. The pacing tests read the settings back through the base
 * type after each setter. The dummy's tests rely on it being synchronous: callbacks have run by
 * the time a call returns, so counters can be compared on the next line. Its log output is the
 * only trace of the banner and suggestion calls.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"
#include "framework/services/KelvoAdsDummy.h"

namespace Kelvo::Base {
namespace {

// Lists seconds before levels, so a single comparison also shows whether a setter cleared the
// settings of the kind it does not use.
std::array<int, 4> Pacing(const KelvoAds& ads) {
    return {ads.iSIntervalSeconds, ads.rVCooldownSeconds, ads.iSIntervalLevels,
            ads.rVCooldownLevels};
}

TEST(KelvoAdsTest, PacingSettingsStartAtTheirDefaultsAndEachSetterReplacesTheOtherKind) {
    KelvoAdsDummy ads;
    EXPECT_EQ(Pacing(ads), (std::array<int, 4>{30, 30, 0, 1}));
    EXPECT_FALSE(ads.ShowsNonRewardAds());

    ads.UseLevelBasedISInterval(3, 2);
    EXPECT_EQ(Pacing(ads), (std::array<int, 4>{0, 0, 3, 2}));
    ads.UseTimeBasedISInterval(45, 20);
    EXPECT_EQ(Pacing(ads), (std::array<int, 4>{45, 20, 0, 0}));
    // Levels come first in the arguments but last in Pacing: (4, 5, 60, 15) reads back as {60, 15,
    // 4, 5}. Unlike the two setters above, this one leaves both kinds set.
    ads.SetISIntervalAndRvCooldown(4, 5, 60, 15);
    EXPECT_EQ(Pacing(ads), (std::array<int, 4>{60, 15, 4, 5}));
}

TEST(KelvoAdsDummyTest, CompletesEveryRequestBeforeReturning) {
    KelvoAdsDummy ads;
    int done = 0;
    int success = 0;
    int failed = 0;
    ads.ShowInterstitial(3, "level_end", [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(ads.IsRewardedVideoReady());
    ads.ShowRewardVideo(
        "double_coins", [&success] { ++success; }, [&failed] { ++failed; });
    EXPECT_EQ(success, 1);
    EXPECT_EQ(failed, 0);
    ads.SetShowsNonRewardAds(true);
    EXPECT_TRUE(ads.ShowsNonRewardAds());
    ads.SetShowsNonRewardAds(false);
    EXPECT_FALSE(ads.ShowsNonRewardAds());
}

TEST(KelvoAdsDummyTest, LogsWhatItReceivesAtDebugLevel) {
    KelvoAdsDummy ads;
    engine::LogCapture log;
    ads.ShowBanner("menu_bottom");
    ads.HideBanner();
    ads.SuggestRewardedVideo("shop");
    ads.ShowInterstitial(12, "level_end", [] {});
    ads.ShowRewardVideo(
        "revive", [] {}, [] {});
    // Equal counts mean that no line was logged at another level.
    ASSERT_EQ(log.Count(engine::LogLevel::Debug), log.Lines().size());
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "ShowBanner placement=menu_bottom"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "HideBanner"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "SuggestRewardedVideo placement=shop"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "ShowInterstitial level=12 placement=level_end"),
              1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "ShowRewardVideo placement=revive"), 1u);
}

TEST(KelvoAdsDummyTest, ReadyListenersAreHeldButNotFired) {
    KelvoAdsDummy ads;
    int calls = 0;
    const engine::ListenerId id =
        ads.OnRewardVideoReadyChanged.AddListener([&calls](bool) { ++calls; });
    ads.IsRewardedVideoReady();
    ads.ShowRewardVideo(
        "revive", [] {}, [] {});
    EXPECT_EQ(calls, 0);
    // Proves the listener was attached all along, so the zero above means silence and not a failed
    // registration.
    ads.OnRewardVideoReadyChanged.Invoke(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ads.OnRewardVideoReadyChanged.RemoveListener(id));
}

}  // namespace
}  // namespace Kelvo::Base
