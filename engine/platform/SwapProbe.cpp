/*
 * Gathers busy times in blocks of kSampleFrames and judges each by its median until one falls
 * short.
 */
#include "engine/platform/SwapProbe.h"

#include <algorithm>

namespace engine {

SwapProbe::SwapProbe(Clock::duration displayPeriod) : displayPeriod_(displayPeriod) {}

void SwapProbe::AddFrame(Clock::duration busy) {
    if (decided_ && !holds_) return;
    sample_[count_++] = busy;
    if (count_ < kSampleFrames) return;
    count_ = 0;
    const auto middle = sample_.begin() + kSampleFrames / 2;
    std::nth_element(sample_.begin(), middle, sample_.end());
    // At a 10 ms period the median must reach 8 ms.
    holds_ = std::chrono::duration<double>(*middle) >=
             std::chrono::duration<double>(displayPeriod_) * kHoldingShare;
    decided_ = true;
}

}  // namespace engine
