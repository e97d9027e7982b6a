/*
 * Keeps the version text out of line, while the name stays inline.
 */
#include "framework/core/FrameworkInfo.h"

namespace Kelvo::Base {

const char* FrameworkInfo::Version() { return "0.1.0"; }

}  // namespace Kelvo::Base
