#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace Kelvo::Base {

/// Reads a layer-mask field that holds one layer number as that layer's one-bit mask; the
/// number is taken modulo 32.
int Mask(int layerMask);

struct LayerMaskHelper {
    /// One bit per listed layer; numbers outside 0..31 add nothing.
    static int GetMask(std::span<const int> layers);
    static int GetMask(std::initializer_list<int> layers);
    /// Throws std::invalid_argument naming "layers" when the list is missing.
    static int GetMask(const std::vector<int>* layers);
    /// Every layer but the listed ones.
    static int GetMaskExcluding(std::span<const int> layers);
    static int GetMaskExcluding(std::initializer_list<int> layers);
    static int GetMaskExcluding(const std::vector<int>* layers);
};

}  // namespace Kelvo::Base
