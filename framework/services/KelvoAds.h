#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/events/Event.h"

namespace Kelvo::Base {

/// Banners, interstitials (IS) and rewarded videos (RV) behind one face, with the pacing
/// settings an implementation applies.
class KelvoAds {
public:
    using Callback = std::function<void()>;

    /// Least time between two interstitials, in seconds.
    std::int32_t iSIntervalSeconds = 30;
    /// Seconds after a rewarded video without an interstitial.
    std::int32_t rVCooldownSeconds = 30;
    /// Least number of levels between two interstitials.
    std::int32_t iSIntervalLevels = 0;
    /// Levels after a rewarded video without an interstitial.
    std::int32_t rVCooldownLevels = 1;
    /// Whether a rewarded video is ready.
    engine::Event<bool> OnRewardVideoReadyChanged;

    KelvoAds() = default;
    virtual ~KelvoAds() = default;
    KelvoAds(const KelvoAds&) = delete;
    KelvoAds& operator=(const KelvoAds&) = delete;

    /// Whether ads other than rewarded videos are shown.
    bool ShowsNonRewardAds() const { return showsNonRewardAds_; }

    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    /// doneCallback runs when the ad is over or skipped.
    virtual void ShowInterstitial(std::int32_t level, const std::string& placement,
                                  Callback doneCallback) = 0;
    virtual bool IsRewardedVideoReady() = 0;
    /// The game offers a rewarded video at this placement.
    virtual void SuggestRewardedVideo(const std::string& placement) = 0;
    /// successCallback when the reward is earned, failCallback when it is not.
    virtual void ShowRewardVideo(const std::string& placement, Callback successCallback,
                                 Callback failCallback) = 0;
    virtual void SetShowsNonRewardAds(bool showAds) { showsNonRewardAds_ = showAds; }

    /// Level-based pacing; the second-based settings become 0.
    void UseLevelBasedISInterval(std::int32_t levels, std::int32_t cooldownFromRV);
    /// Time-based pacing; the level-based settings become 0.
    void UseTimeBasedISInterval(std::int32_t seconds, std::int32_t cooldownFromRV);
    void SetISIntervalAndRvCooldown(std::int32_t levels, std::int32_t levelCooldown,
                                    std::int32_t second, std::int32_t secondsCooldown);

private:
    bool showsNonRewardAds_ = false;
};

}  // namespace Kelvo::Base
