#pragma once

#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Raised when the player pressed the in-game rotate button.
struct Rotate : IEvent {};

}  // namespace Kelvo::Events
