/*
 * Registers the bow's pivot marker, which adds no behaviour of its own.
 */
#include "game/battle/BowAim.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BowAim, "BowAim");
