/*
 * Stands in for an ad service by logging the request and answering at once. The two methods that
 * take callbacks run one of them inside the call itself, so game code waiting for an ad carries on
 * in the same frame.
 */
#include "framework/services/KelvoAdsDummy.h"

#include "engine/core/Log.h"

namespace Kelvo::Base {

void KelvoAdsDummy::ShowBanner(const std::string& placement) {
    engine::Log::Debug("KelvoAdsDummy ShowBanner placement=" + placement);
}

void KelvoAdsDummy::HideBanner() {
    engine::Log::Debug("KelvoAdsDummy HideBanner");
}

void KelvoAdsDummy::ShowInterstitial(std::int32_t level, const std::string& placement,
                                     Callback doneCallback) {
    engine::Log::Debug("KelvoAdsDummy ShowInterstitial level=" + std::to_string(level) +
                       " placement=" + placement);
    // Runs before this method returns, so the caller must have its own state ready before asking
    // for the ad.
    doneCallback();
}

bool KelvoAdsDummy::IsRewardedVideoReady() {
    engine::Log::Debug("KelvoAdsDummy IsRewardedVideoReady");
    return true;
}

void KelvoAdsDummy::SuggestRewardedVideo(const std::string& placement) {
    engine::Log::Debug("KelvoAdsDummy SuggestRewardedVideo placement=" + placement);
}

void KelvoAdsDummy::ShowRewardVideo(const std::string& placement, Callback successCallback,
                                    Callback failCallback) {
    (void)failCallback;
    engine::Log::Debug("KelvoAdsDummy ShowRewardVideo placement=" + placement);
    // The reward is granted straight away, in line with IsRewardedVideoReady, which reports a
    // video as ready.
    successCallback();
}

void KelvoAdsDummy::SetShowsNonRewardAds(bool showAds) {
    engine::Log::Debug(std::string("KelvoAdsDummy SetShowsNonRewardAds ") +
                       (showAds ? "true" : "false"));
    // The setting is also handed to the base class, unlike the other calls here, which end at the
    // log.
    KelvoAds::SetShowsNonRewardAds(showAds);
}

}  // namespace Kelvo::Base
