/*
 * Turns level and design events into text and passes them to Report, which puts the
 * implementation's name in front and logs the line. The name is set at construction and is the
 * only state.
 */
#include "framework/services/ReportingAnalytics.h"

#include "engine/core/Log.h"

namespace Kelvo::Base {

void ReportingAnalytics::Report(const std::string& text) const {
    engine::Log::Debug(name_ + " " + text);
}

void ReportingAnalytics::OnLevelStarted(std::int32_t level) {
    Report("OnLevelStarted " + LevelToString(level));
}

void ReportingAnalytics::OnLevelCompleted(std::int32_t level) {
    Report("OnLevelCompleted " + LevelToString(level));
}

void ReportingAnalytics::OnLevelCompleted(std::int32_t level, std::int32_t score) {
    // With the name "KelvoAnalyticsPelsa", level 12 and score 300 log "KelvoAnalyticsPelsa
    // OnLevelCompleted Level_12 score=300".
    Report("OnLevelCompleted " + LevelToString(level) + " score=" + std::to_string(score));
}

void ReportingAnalytics::OnLevelFailed(std::int32_t level) {
    Report("OnLevelFailed " + LevelToString(level));
}

void ReportingAnalytics::OnLevelFailed(std::int32_t level, std::int32_t score) {
    Report("OnLevelFailed " + LevelToString(level) + " score=" + std::to_string(score));
}

void ReportingAnalytics::TrackDesignEvent(const std::string& eventName, float eventValue) {
    // The float is written with six decimals: 1.5 becomes "value=1.500000".
    Report("TrackDesignEvent " + eventName + " value=" + std::to_string(eventValue));
}

}  // namespace Kelvo::Base
