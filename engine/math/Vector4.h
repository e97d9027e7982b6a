/*
 * A plain four-float value type with componentwise arithmetic, usable in constant expressions
 * except for Magnitude, which needs std::sqrt. The operators build new vectors and leave their
 * operands alone. Equality comes in two forms: operator== tolerates small differences by measuring
 * the length of a - b, while ExactlyEquals compares component by component.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

/// 4-component vector: matrix rows and columns, homogeneous points.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr float& operator[](int i) {
        // Where NDEBUG removes the assert, an index outside 0..3 falls through the chain and
        // selects w.
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    /// Drops w.
    constexpr Vector3 XYZ() const { return {x, y, z}; }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr bool ExactlyEquals(const Vector4& a, const Vector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

/// Equal when the vectors are closer than 1e-5 (squared distance < 1e-10).
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    // Closeness does not chain: x values 0, 0.000009 and 0.000018 are equal pairwise to their
    // neighbours, yet the outer two differ. A NaN component makes the comparison false, so such a
    // vector is unequal even to itself.
    return (a - b).SqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

}  // namespace engine
