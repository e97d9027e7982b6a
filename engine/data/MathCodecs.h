#pragma once

// Data forms of the math types: vectors and colours as lists of numbers, a rotation as Euler
// degrees [x, y, z] or a quaternion [x, y, z, w], a colour also as "#RRGGBB" or "#RRGGBBAA".

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

template <>
struct FieldCodec<Vector2> : PlainCopy<Vector2> {
    static void Read(const nlohmann::json& json, Vector2& value, ReadContext& context) {
        auto f = detail::ReadFloats<Vector2>(json, context, {2}, "a list of 2 numbers");
        value = {f[0], f[1]};
    }
    static nlohmann::json Write(const Vector2& v, const WriteContext&) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> : PlainCopy<Vector3> {
    static void Read(const nlohmann::json& json, Vector3& value, ReadContext& context) {
        auto f = detail::ReadFloats<Vector3>(json, context, {3}, "a list of 3 numbers");
        value = {f[0], f[1], f[2]};
    }
    static nlohmann::json Write(const Vector3& v, const WriteContext&) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Quaternion> : PlainCopy<Quaternion> {
    static void Read(const nlohmann::json& json, Quaternion& value, ReadContext& context) {
        auto f = detail::ReadFloats<Quaternion>(
            json, context, {3, 4}, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        if (f.size() == 3) {
            value = Quaternion::Euler(f[0], f[1], f[2]);
            return;
        }
        // Written quaternions come back bit for bit; hand-written ones are made unit.
        value = Quaternion(f[0], f[1], f[2], f[3]);
        const float norm = f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3];
        if (std::abs(norm - 1.0f) > 1e-6f) value = Quaternion::Normalize(value);
    }
    static nlohmann::json Write(const Quaternion& q, const WriteContext&) {
        return {q.x, q.y, q.z, q.w};
    }
};

template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static void Read(const nlohmann::json& json, Color& value, ReadContext& context);
    static nlohmann::json Write(const Color& c, const WriteContext&) { return {c.r, c.g, c.b, c.a}; }
};

/// A curve is a list of keys [time, value] or [time, value, inTangent, outTangent].
template <>
struct FieldCodec<AnimationCurve> : PlainCopy<AnimationCurve> {
    static void Read(const nlohmann::json& json, AnimationCurve& value, ReadContext& context);
    static nlohmann::json Write(const AnimationCurve& curve, const WriteContext&);
};

/// {"mode": "Blend" | "Fixed", "colorKeys": [[r, g, b, time], ...], "alphaKeys": [[a, time]]}.
template <>
struct FieldCodec<Gradient> : PlainCopy<Gradient> {
    static void Read(const nlohmann::json& json, Gradient& value, ReadContext& context);
    static nlohmann::json Write(const Gradient& gradient, const WriteContext&);
};

}  // namespace engine
