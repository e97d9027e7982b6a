/*
 * Builds the level label that analytics reports use in their text.
 */
#include "framework/services/KelvoAnalytics.h"

namespace Kelvo::Base {

std::string KelvoAnalytics::LevelToString(std::int32_t level) {
    return "Level_" + std::to_string(level);
}

}  // namespace Kelvo::Base
