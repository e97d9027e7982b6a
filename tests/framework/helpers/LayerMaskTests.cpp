/*
 * Checks how layer numbers become 32-bit masks. GetMask and GetMaskExcluding take a list, drop
 * numbers outside 0 to 31 and reject a null list, while Mask takes one number and wraps it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Layers.h"
#include "framework/helpers/LayerExtensions.h"

namespace Kelvo::Base {
namespace {

struct MaskCase {
    const char* name;
    std::vector<int> layers;
    int mask;
};

void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.name << ": layers {";
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
        *out << (i ? ", " : "") << c.layers[i];
    }
    // "0x", eight digits and the terminator need 11 characters. The unsigned cast makes the sign
    // bit print as 0x80000000.
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%08x", static_cast<unsigned>(c.mask));
    *out << "}, mask " << mask;
}

class GetMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(GetMaskTest, SetsOneBitPerLayerInRangeAndExcludingIsItsComplement) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(LayerMaskHelper::GetMask(std::span<const int>(c.layers)), c.mask);
    EXPECT_EQ(LayerMaskHelper::GetMaskExcluding(std::span<const int>(c.layers)), ~c.mask);
    EXPECT_EQ(LayerMaskHelper::GetMask(&c.layers), c.mask);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GetMaskTest,
    ::testing::Values(MaskCase{"empty", {}, 0}, MaskCase{"one", {3}, 8},
                      MaskCase{"outOfRangeIgnoredNotWrapped", {3, 40, -1}, 8},
                      MaskCase{"layer31IsTheSignBit", {31}, INT_MIN},
                      MaskCase{"repeatsCountOnce", {10, 10, 20}, (1 << 10) | (1 << 20)},
                      MaskCase{"boundaries", {0, 32}, 1}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(LayerMaskHelperTest, ExcludingNothingIsEveryLayer) {
    EXPECT_EQ(LayerMaskHelper::GetMaskExcluding({}), -1);
    // ~(1 << 2) is -5: every bit except that of layer 2.
    EXPECT_EQ(LayerMaskHelper::GetMaskExcluding({Layers::Ignore_Raycast}), -5)
        << "the casts' default mask";
}

TEST(LayerMaskHelperTest, AMissingListIsAnErrorNamingTheParameter) {
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one list.
    for (auto call : {+[] { return LayerMaskHelper::GetMask(nullptr); },
                      +[] { return LayerMaskHelper::GetMaskExcluding(nullptr); }}) {
        try {
            call();
            ADD_FAILURE() << "no error for a missing list";
        } catch (const std::invalid_argument& error) {
            // The message must contain the parameter's name, so a caller can tell which argument
            // was null.
            EXPECT_NE(std::string(error.what()).find("layers"), std::string::npos);
        }
    }
}

TEST(LayerMaskExtensionsTest, MaskReadsTheFieldAsOneLayerModulo32) {
    // Mask(33) keeps 33 AND 31 = 1 and gives 1 << 1 = 2, where GetMask would ignore the layer.
    EXPECT_EQ(Mask(Layers::Default), 1);
    EXPECT_EQ(Mask(Layers::Soldier), 1 << 10);
    EXPECT_EQ(Mask(Layers::UiCoinCounter), 1 << 30);
    EXPECT_EQ(Mask(33), 2);
    EXPECT_EQ(Mask(31), INT_MIN);
    EXPECT_EQ(Mask(-1), INT_MIN) << "-1 AND 31 is 31";
}

}  // namespace
}  // namespace Kelvo::Base
