#pragma once

#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised when the player's army has no soldiers left.
struct PlayerKilled : IEvent {};

}  // namespace Kelvo::Events
