/*
 * Registers the component under its string name and hands its two floats to a field visitor after
 * the base class's fields.
 */
#include "framework/runner/SegmentPositioner.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(Kelvo::Runner::SegmentPositioner, "SegmentPositioner");

namespace Kelvo::Runner {

void SegmentPositioner::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("position", position);
    v.Field("x", x);
}

}  // namespace Kelvo::Runner
