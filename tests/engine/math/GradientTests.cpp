/*
 * Checks colour arithmetic and then gradients, which look up colour and alpha from two separate
 * key lists. EXPECT_EQ on colours uses the tolerant operator== of Color, so small rounding errors
 * in blended values do not fail a test.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Color.h"
#include "engine/math/Gradient.h"

namespace engine {

// Declared in the namespace of Color, outside the unnamed one, so that GoogleTest finds it by
// argument-dependent lookup when it prints a failed comparison.
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace {

TEST(MathColor, LerpAndTolerantEquality) {
    Color a{0, 0.5f, 1, 0};
    Color b{1, 0.5f, 0, 1};
    EXPECT_EQ(Color::Lerp(a, b, 0.25f), Color(0.25f, 0.5f, 0.75f, 0.25f));
    EXPECT_EQ(Color::Lerp(a, b, 3), b);
    EXPECT_EQ(Color::Lerp(a, b, -3), a);
    // Without clamping, t = 2 gives red 0 + 2 * 1 = 2 and blue 1 - 2 * 1 = -1, outside the usual 0
    // to 1.
    EXPECT_EQ(Color::LerpUnclamped(a, b, 2), Color(2, 0.5f, -1, 2));
    // These two lines bracket the tolerance: a difference of about 0.9e-5 is equal, 2e-5 is not.
    EXPECT_TRUE(Color(1, 1, 1) == Color(1, 1, 1.000009f));
    EXPECT_TRUE(Color(1, 1, 1) != Color(1, 1, 1.00002f));
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color::Red() * 0.5f + Color::Blue() * 0.5f, Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(Color::White() * Color(0.2f, 0.4f, 0.6f, 0.8f), Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST(MathGradient, EmptyIsOpaqueWhite) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::White());
    // An empty list falls back on its own: white without colour keys, alpha 1 without alpha keys.
    g.SetKeys({}, {GradientAlphaKey{0.25f, 0}});
    EXPECT_EQ(g.Evaluate(0.3f), Color(1, 1, 1, 0.25f));
    g.SetKeys({GradientColorKey{Color::Red(), 0}}, {});
    EXPECT_EQ(g.Evaluate(0.3f), Color::Red());
}

TEST(MathGradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g({GradientColorKey{Color::Blue(), 1.0f}, GradientColorKey{Color::Red(), 0.0f},
                GradientColorKey{Color::Green(), 0.5f}},
               {GradientAlphaKey{1.0f, 0.0f}, GradientAlphaKey{0.0f, 0.8f}});
    ASSERT_EQ(g.ColorKeys().size(), 3u);
    EXPECT_EQ(g.ColorKeys()[1].time, 0.5f);  // sorted
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 1));
    // Colour is halfway from red at 0 to green at 0.5. Alpha falls over 0.8, so it is 1 - 0.25 /
    // 0.8 = 0.6875.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 0.6875f));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0, 0.5f, 0.5f, 0.0625f));
    EXPECT_EQ(g.Evaluate(1.0f), Color(0, 0, 1, 0));
    EXPECT_EQ(g.Evaluate(-2.0f), Color(1, 0, 0, 1));  // clamped before the first keys
    EXPECT_EQ(g.Evaluate(5.0f), Color(0, 0, 1, 0));   // and after the last
}

TEST(MathGradient, FixedModeSteps) {
    Gradient g({GradientColorKey{Color::Red(), 0.2f}, GradientColorKey{Color::Blue(), 0.6f}},
               {GradientAlphaKey{0.5f, 0.0f}, GradientAlphaKey{1.0f, 0.5f}});
    g.SetMode(GradientMode::Fixed);
    // Before the first colour key at 0.2 its colour already applies. After that the last key
    // reached holds, and a key takes effect exactly at its own time, as 0.6 shows.
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(g.Evaluate(0.45f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(g.Evaluate(0.55f), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(0.6f), Color(0, 0, 1, 1));
    EXPECT_EQ(g.Evaluate(0.99f), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace engine
