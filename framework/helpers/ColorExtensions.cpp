/*
 * Builds a copy of a colour with its alpha replaced and its other channels kept.
 */
#include "framework/helpers/ColorExtensions.h"

namespace Kelvo::Base {

engine::Color WithAlpha(engine::Color color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

engine::Color WithAlpha(engine::Color color, engine::Color alpha) {
    return {color.r, color.g, color.b, alpha.a};
}

}  // namespace Kelvo::Base
