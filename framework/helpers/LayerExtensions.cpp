/*
 * Packs layer numbers into 32-bit masks, with the list and pointer forms funnelled into the span
 * form and exclusion done by complement.
 */
#include "framework/helpers/LayerExtensions.h"

#include <cstdint>
#include <stdexcept>

namespace Kelvo::Base {
namespace {

const std::vector<int>& Required(const std::vector<int>* layers) {
    if (layers == nullptr) throw std::invalid_argument("Value cannot be null: layers");
    return *layers;
}

}  // namespace

int Mask(int layerMask) {
    // Keeping the low five bits keeps the shift within the type's width: 33 gives bit 1 and -1
    // gives bit 31.
    return static_cast<int>(std::uint32_t{1} << (static_cast<std::uint32_t>(layerMask) & 31u));
}

int LayerMaskHelper::GetMask(std::span<const int> layers) {
    std::uint32_t mask = 0;
    for (int layer : layers) {
        auto n = static_cast<std::uint32_t>(layer);
        // A negative layer turns into a huge unsigned number, so one comparison rejects both ends.
        if (n <= 31u) mask |= std::uint32_t{1} << n;
    }
    return static_cast<int>(mask);
}

int LayerMaskHelper::GetMask(std::initializer_list<int> layers) {
    return GetMask(std::span<const int>(layers.begin(), layers.size()));
}

int LayerMaskHelper::GetMask(const std::vector<int>* layers) {
    return GetMask(std::span<const int>(Required(layers)));
}

int LayerMaskHelper::GetMaskExcluding(std::span<const int> layers) {
    // An empty list gives mask 0, whose complement has all 32 bits set.
    return ~GetMask(layers);
}

int LayerMaskHelper::GetMaskExcluding(std::initializer_list<int> layers) {
    return ~GetMask(layers);
}

int LayerMaskHelper::GetMaskExcluding(const std::vector<int>* layers) {
    return ~GetMask(layers);
}

}  // namespace Kelvo::Base
