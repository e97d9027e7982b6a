/*
 * Registers the marker component, which has no behaviour of its own.
 */
#include "game/ui/BlinkFxExclude.h"

#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::BlinkFxExclude, "BlinkFxExclude");

}  // namespace Kelvo::Rankbrawl
