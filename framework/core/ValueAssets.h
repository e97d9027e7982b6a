/*
 * Gives each supported value type a named, non-template asset class, so that registration and
 * listeners can refer to it by a plain name. The classes add no members of their own: storage and
 * behaviour come from BaseValue, instantiated for that type.
 */
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseValue.h"
#include "framework/core/PositionAndRotation.h"

namespace Kelvo::Base {

class BoolValue : public BaseValue<bool> {};
class ColorValue : public BaseValue<engine::Color> {};
class FloatValue : public BaseValue<float> {};
class IntValue : public BaseValue<int> {};
class PositionAndRotationValue : public BaseValue<PositionAndRotation> {};
class QuaternionValue : public BaseValue<engine::Quaternion> {};
/// Data may store null; it reads as empty text.
class StringValue : public BaseValue<std::string> {};
class Vector2Value : public BaseValue<engine::Vector2> {};
class Vector3Value : public BaseValue<engine::Vector3> {};

}  // namespace Kelvo::Base
