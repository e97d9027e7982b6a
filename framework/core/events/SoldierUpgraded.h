#pragma once

#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised when a fed soldier has been replaced by its upgraded form.
struct SoldierUpgraded : IEvent {};

}  // namespace Kelvo::Events
