/*
 * Pairs each value type with the asset class that holds it, giving a concrete listener component
 * whose behaviour comes from BaseValueListener. The two template arguments must agree:
 * BoolValueListener names bool together with BoolValue, which is itself a BaseValue of bool.
 */
#pragma once

#include "framework/core/BaseValueListener.h"
#include "framework/core/ValueAssets.h"

namespace Kelvo::Base {

class BoolValueListener : public BaseValueListener<bool, BoolValue> {};
class ColorValueListener : public BaseValueListener<engine::Color, ColorValue> {};
class FloatValueListener : public BaseValueListener<float, FloatValue> {};
class IntValueListener : public BaseValueListener<int, IntValue> {};
class PositionAndRotationValueListener
    : public BaseValueListener<PositionAndRotation, PositionAndRotationValue> {};
class QuaternionValueListener : public BaseValueListener<engine::Quaternion, QuaternionValue> {};
class StringValueListener : public BaseValueListener<std::string, StringValue> {};
class Vector2ValueListener : public BaseValueListener<engine::Vector2, Vector2Value> {};
class Vector3ValueListener : public BaseValueListener<engine::Vector3, Vector3Value> {};

}  // namespace Kelvo::Base
