#pragma once

#include <cstdint>
#include <string>

namespace Kelvo::Base {

/// Level progress reports, whichever analytics service (if any) receives them.
class KelvoAnalytics {
public:
    KelvoAnalytics() = default;
    virtual ~KelvoAnalytics() = default;
    KelvoAnalytics(const KelvoAnalytics&) = delete;
    KelvoAnalytics& operator=(const KelvoAnalytics&) = delete;

    virtual void OnLevelStarted(std::int32_t level) = 0;
    virtual void OnLevelCompleted(std::int32_t level) = 0;
    virtual void OnLevelCompleted(std::int32_t level, std::int32_t score) = 0;
    virtual void OnLevelFailed(std::int32_t level) = 0;
    virtual void OnLevelFailed(std::int32_t level, std::int32_t score) = 0;
    virtual void TrackDesignEvent(const std::string& eventName, float eventValue) = 0;

    /// "Level_" and the number: 12 gives "Level_12".
    static std::string LevelToString(std::int32_t level);
};

}  // namespace Kelvo::Base
