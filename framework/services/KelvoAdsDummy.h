#pragma once

#include "framework/services/KelvoAds.h"

namespace Kelvo::Base {

/// For builds without an ad service: shows nothing, completes every request at once and logs
/// each call at debug level.
class KelvoAdsDummy : public KelvoAds {
public:
    void ShowBanner(const std::string& placement) override;
    void HideBanner() override;
    /// Calls doneCallback before returning.
    void ShowInterstitial(std::int32_t level, const std::string& placement,
                          Callback doneCallback) override;
    /// Always true.
    bool IsRewardedVideoReady() override;
    void SuggestRewardedVideo(const std::string& placement) override;
    /// Calls successCallback before returning; failCallback never.
    void ShowRewardVideo(const std::string& placement, Callback successCallback,
                         Callback failCallback) override;
    void SetShowsNonRewardAds(bool showAds) override;
};

}  // namespace Kelvo::Base
