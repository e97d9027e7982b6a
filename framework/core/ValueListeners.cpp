/*
 * Registers the nine listener components with the type registry, one for each value asset class,
 * under the class name without its namespace. The template base is not registered itself; just
 * these concrete classes are, so a further listener needs its own line.
 */
#include "framework/core/ValueListeners.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(Kelvo::Base::BoolValueListener, "BoolValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::ColorValueListener, "ColorValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::FloatValueListener, "FloatValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::IntValueListener, "IntValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::PositionAndRotationValueListener,
                      "PositionAndRotationValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::QuaternionValueListener, "QuaternionValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::StringValueListener, "StringValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::Vector2ValueListener, "Vector2ValueListener");
RB_REGISTER_COMPONENT(Kelvo::Base::Vector3ValueListener, "Vector3ValueListener");
