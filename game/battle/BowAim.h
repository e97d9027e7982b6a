#pragma once

#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Marks the bow's aiming pivot: the archer turns this object and shoots from it.
class BowAim : public engine::Component {};

}  // namespace Kelvo::Rankbrawl
