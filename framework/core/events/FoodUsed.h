#pragma once

#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised when one piece of food was used up on a soldier.
struct FoodUsed : IEvent {};

}  // namespace Kelvo::Events
