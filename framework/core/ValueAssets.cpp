/*
 * Registers the nine value asset classes with the engine's type registry, each under its class
 * name without the namespace. The names are written out as text, so renaming a class leaves its
 * registered name unchanged.
 */
#include "framework/core/ValueAssets.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_ASSET(Kelvo::Base::BoolValue, "BoolValue");
RB_REGISTER_ASSET(Kelvo::Base::ColorValue, "ColorValue");
RB_REGISTER_ASSET(Kelvo::Base::FloatValue, "FloatValue");
RB_REGISTER_ASSET(Kelvo::Base::IntValue, "IntValue");
RB_REGISTER_ASSET(Kelvo::Base::PositionAndRotationValue, "PositionAndRotationValue");
RB_REGISTER_ASSET(Kelvo::Base::QuaternionValue, "QuaternionValue");
RB_REGISTER_ASSET(Kelvo::Base::StringValue, "StringValue");
RB_REGISTER_ASSET(Kelvo::Base::Vector2Value, "Vector2Value");
RB_REGISTER_ASSET(Kelvo::Base::Vector3Value, "Vector3Value");
