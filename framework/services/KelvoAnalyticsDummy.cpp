/*
 * Turns level and design events into single lines of text and sends them through one file-local
 * helper, which adds a fixed prefix and logs at debug level.
 */
#include "framework/services/KelvoAnalyticsDummy.h"

#include "engine/core/Log.h"

namespace Kelvo::Base {
namespace {

void Report(const std::string& text) {
    engine::Log::Debug("KelvoAnalyticsDummy " + text);
}

}  // namespace

void KelvoAnalyticsDummy::OnLevelStarted(std::int32_t level) {
    Report("OnLevelStarted " + LevelToString(level));
}

void KelvoAnalyticsDummy::OnLevelCompleted(std::int32_t level) {
    Report("OnLevelCompleted " + LevelToString(level));
}

void KelvoAnalyticsDummy::OnLevelCompleted(std::int32_t level, std::int32_t score) {
    // Level 3 with a score of 250 reads "OnLevelCompleted Level_3 score=250"; the overload without
    // a score leaves out the last part.
    Report("OnLevelCompleted " + LevelToString(level) + " score=" + std::to_string(score));
}

void KelvoAnalyticsDummy::OnLevelFailed(std::int32_t level) {
    Report("OnLevelFailed " + LevelToString(level));
}

void KelvoAnalyticsDummy::OnLevelFailed(std::int32_t level, std::int32_t score) {
    Report("OnLevelFailed " + LevelToString(level) + " score=" + std::to_string(score));
}

void KelvoAnalyticsDummy::TrackDesignEvent(const std::string& eventName, float eventValue) {
    // std::to_string writes a float with six decimals, so 2 is logged as "value=2.000000".
    Report("TrackDesignEvent " + eventName + " value=" + std::to_string(eventValue));
}

}  // namespace Kelvo::Base
