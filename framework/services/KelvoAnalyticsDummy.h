#pragma once

#include "framework/services/KelvoAnalytics.h"

namespace Kelvo::Base {

/// For builds without an analytics service: takes every report and only logs it (debug).
class KelvoAnalyticsDummy : public KelvoAnalytics {
public:
    void OnLevelStarted(std::int32_t level) override;
    void OnLevelCompleted(std::int32_t level) override;
    void OnLevelCompleted(std::int32_t level, std::int32_t score) override;
    void OnLevelFailed(std::int32_t level) override;
    void OnLevelFailed(std::int32_t level, std::int32_t score) override;
    void TrackDesignEvent(const std::string& eventName, float eventValue) override;
};

}  // namespace Kelvo::Base
