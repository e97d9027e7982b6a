/*
 * Exposes the colour and raycast flag as fields; the tint stays out of them.
 */
#include "engine/ui/Graphic.h"

#include "engine/data/FieldVisitor.h"

namespace engine::ui {

void Graphic::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine::ui
