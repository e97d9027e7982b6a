#pragma once

#include <string>

#include "framework/services/KelvoAnalytics.h"

namespace Kelvo::Base {

/// Takes every report and only logs it at debug level, prefixed with the implementation's
/// name: this build has no analytics service behind either implementation.
class ReportingAnalytics : public KelvoAnalytics {
public:
    void OnLevelStarted(std::int32_t level) override;
    void OnLevelCompleted(std::int32_t level) override;
    void OnLevelCompleted(std::int32_t level, std::int32_t score) override;
    void OnLevelFailed(std::int32_t level) override;
    void OnLevelFailed(std::int32_t level, std::int32_t score) override;
    void TrackDesignEvent(const std::string& eventName, float eventValue) override;

protected:
    explicit ReportingAnalytics(std::string name) : name_(std::move(name)) {}

private:
    void Report(const std::string& text) const;
    std::string name_;
};

}  // namespace Kelvo::Base
