#pragma once

#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised when the enemy's army has no soldiers left.
struct EnemyKilled : IEvent {};

}  // namespace Kelvo::Events
