/*
 * Registers the blink test components under names that data can use.
 */
#include "tests/game/ui/BlinkFixture.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::testing::BlinkSignal, "TestBlinkSignal");
RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::testing::BlinkHitter, "TestBlinkHitter");
