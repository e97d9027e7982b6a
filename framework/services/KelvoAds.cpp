/*
 * Sets the interstitial pacing values; the code here only stores them, and applying them is left
 * to the implementing class.
 */
#include "framework/services/KelvoAds.h"

namespace Kelvo::Base {

void KelvoAds::UseLevelBasedISInterval(std::int32_t levels, std::int32_t cooldownFromRV) {
    iSIntervalLevels = levels;
    rVCooldownLevels = cooldownFromRV;
    iSIntervalSeconds = 0;
    rVCooldownSeconds = 0;
}

void KelvoAds::UseTimeBasedISInterval(std::int32_t seconds, std::int32_t cooldownFromRV) {
    iSIntervalSeconds = seconds;
    rVCooldownSeconds = cooldownFromRV;
    iSIntervalLevels = 0;
    rVCooldownLevels = 0;
}

// Unlike the two methods above, this clears nothing, so level and time settings can both be
// nonzero. The level pair comes before the seconds pair.
void KelvoAds::SetISIntervalAndRvCooldown(std::int32_t levels, std::int32_t levelCooldown,
                                          std::int32_t second, std::int32_t secondsCooldown) {
    iSIntervalLevels = levels;
    rVCooldownLevels = levelCooldown;
    iSIntervalSeconds = second;
    rVCooldownSeconds = secondsCooldown;
}

}  // namespace Kelvo::Base
