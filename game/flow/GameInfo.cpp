/*
 * Returns the version text taken from the RB_VERSION macro.
 */
#include "game/flow/GameInfo.h"

namespace Kelvo::Rankbrawl {

const char* GameInfo::Version() {
    return RB_VERSION;
}

}  // namespace Kelvo::Rankbrawl
