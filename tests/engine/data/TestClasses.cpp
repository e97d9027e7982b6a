/*
 * Ties the fixture types and four of their methods to string names; a method's name is its type's
 * name, a dot and its own.
 */
#include "tests/engine/data/TestClasses.h"

#include "engine/data/TypeRegistry.h"

namespace engine::fixtures {

RB_REGISTER_ASSET(Tuning, "TestTuning");
RB_REGISTER_ASSET(Link, "TestLink");
RB_REGISTER_COMPONENT(Marker, "TestMarker");
RB_REGISTER_COMPONENT(Unit, "TestUnit");
RB_REGISTER_METHOD(&Unit::Hit, "TestUnit.Hit");
RB_REGISTER_METHOD(&Unit::Tally, "TestUnit.Tally");
RB_REGISTER_METHOD(&Unit::Face, "TestUnit.Face");
RB_REGISTER_METHOD(&Marker::Ping, "TestMarker.Ping");

}  // namespace engine::fixtures
