/*
 * Checks small value helpers that return a changed copy of a vector or colour, convert between 2D
 * and ground plane coordinates, and measure length without z.
 */
#include <gtest/gtest.h>

#include "framework/helpers/ColorExtensions.h"
#include "framework/helpers/VectorExtensions.h"

namespace Kelvo::Base {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

TEST(VectorExtensionsTest, ReplaceOneComponentAndKeepTheOthers) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(WithX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(WithY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(WithZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(WithX(Vector2(1, 2), 9), Vector2(9, 2));
    EXPECT_EQ(WithY(Vector2(1, 2), 9), Vector2(1, 9));
}

TEST(VectorExtensionsTest, GroundPlaneConversionsSwapYAndZ) {
    EXPECT_EQ(Vector3XZ(Vector2(1, 2), 5), Vector3(1, 5, 2)) << "the 2D y goes to the 3D z";
    EXPECT_EQ(Vector2XZ(Vector3(1, 5, 2)), Vector2(1, 2));
    // The round trip returns the 2D vector and drops the height 3.
    EXPECT_EQ(Vector2XZ(Vector3XZ(Vector2(-4, 7), 3)), Vector2(-4, 7));
}

TEST(VectorExtensionsTest, MagnitudeXYIgnoresZ) {
    // With z included the length would be 13 instead of 5.
    EXPECT_FLOAT_EQ(MagnitudeXY({3, 4, 12}), 5);
    EXPECT_FLOAT_EQ(MagnitudeXY({0, 0, 7}), 0);
    EXPECT_FLOAT_EQ(MagnitudeXY({-3, -4, 0}), 5);
}

TEST(ColorExtensionsTest, WithAlphaKeepsTheColourAndTakesOnlyAnAlpha) {
    // Of the second colour only the alpha 0.25 is used; its green is ignored.
    EXPECT_EQ(WithAlpha(Color(1, 0, 0, 1), Color(0, 1, 0, 0.25f)), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(WithAlpha(Color(0.2f, 0.4f, 0.6f, 1), 0.5f), Color(0.2f, 0.4f, 0.6f, 0.5f));
}

}  // namespace
}  // namespace Kelvo::Base
