/*
 * Mirrors a gradient in time, handling colour keys and alpha keys separately because the two lists
 * can differ in length.
 */
#include "framework/helpers/GradientExtensions.h"

#include <cstddef>
#include <vector>

namespace Kelvo::Base {

engine::Gradient GradientExtensions::Reverse(const engine::Gradient& gradient) {
    const auto& colors = gradient.ColorKeys();
    const auto& alphas = gradient.AlphaKeys();
    std::vector<engine::GradientColorKey> reversedColors(colors.size());
    std::vector<engine::GradientAlphaKey> reversedAlphas(alphas.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Filling from the back keeps ascending times ascending: keys at 0, 0.25 and 1 end up at
        // 0, 0.75 and 1.
        reversedColors[colors.size() - 1 - i] = {colors[i].color, 1 - colors[i].time};
    }
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        reversedAlphas[alphas.size() - 1 - i] = {alphas[i].alpha, 1 - alphas[i].time};
    }
    engine::Gradient result;
    result.SetKeys(std::move(reversedColors), std::move(reversedAlphas));
    return result;
}

}  // namespace Kelvo::Base
