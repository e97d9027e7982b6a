/*
 * Does arithmetic on four float channels. The compound operators change a colour in place, and the
 * binary operators take one operand by value, apply the compound form to that copy and return it,
 * so the channel maths is written once. Alpha goes through the arithmetic like the other channels,
 * and results are not clamped, so they can leave [0, 1].
 */
#pragma once

#include "engine/math/Mathf.h"

namespace engine {

/// Linear RGBA colour, components nominally in [0, 1]. Default-constructed: opaque black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    /// Transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Alpha adds up too: Red() + Green() gives (1, 1, 0, 2), not Yellow().
    constexpr Color& operator+=(const Color& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& c) {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    constexpr Color& operator*=(const Color& c) {
        r *= c.r;
        g *= c.g;
        b *= c.b;
        a *= c.a;
        return *this;
    }
    // Scales alpha as well, so White() * 0.5f is a half transparent grey; WithAlpha() can put the
    // old alpha back.
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    // s must not be 0, as nothing checks it before the divisions.
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }

    /// The same colour with alpha replaced.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // A t outside [0, 1] extrapolates: a channel going from 0.2 to 0.6 reaches 0.8 at t = 1.5.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    /// Blends all four channels; t is clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }

    // Has no tolerance, unlike operator==, so a difference in the last bit counts.
    static constexpr bool ExactlyEquals(const Color& p, const Color& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
};

constexpr Color operator+(Color p, const Color& q) {
    return p += q;
}
constexpr Color operator-(Color p, const Color& q) {
    return p -= q;
}
/// Channel-wise product (tinting).
constexpr Color operator*(Color p, const Color& q) {
    return p *= q;
}
constexpr Color operator*(Color c, float s) {
    return c *= s;
}
constexpr Color operator*(float s, Color c) {
    return c *= s;
}
constexpr Color operator/(Color c, float s) {
    return c /= s;
}

/// Equal when the RGBA distance is below 1e-5 (squared < 1e-10).
constexpr bool operator==(const Color& p, const Color& q) {
    // Channels that each differ by 1e-6 sum to 4e-12 and count as equal, while a single channel
    // off by 0.001 gives 1e-6 and does not. This equality is not transitive, since small steps add
    // up.
    float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
constexpr bool operator!=(const Color& p, const Color& q) {
    return !(p == q);
}

}  // namespace engine
