#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/e2e/XwdImage.h"

namespace rankbrawl::e2e {

using PixelTest = std::function<bool(Rgb)>;

/// Within `tolerance` of `wanted` on every channel.
inline bool Near(Rgb pixel, Rgb wanted, int tolerance) {
    return std::abs(pixel.r - wanted.r) <= tolerance && std::abs(pixel.g - wanted.g) <= tolerance &&
           std::abs(pixel.b - wanted.b) <= tolerance;
}

/// The share of the image's pixels (or of a rectangle of it, clipped to it) that pass.
inline double Share(const XwdImage& image, const PixelTest& test, int left = 0, int top = 0,
                    int width = -1, int height = -1) {
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(width < 0 ? image.Width() : left + width, image.Width());
    const int y1 = std::min(height < 0 ? image.Height() : top + height, image.Height());
    long passed = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++all;
            if (test(image.At(x, y))) ++passed;
        }
    }
    return all > 0 ? static_cast<double>(passed) / static_cast<double>(all) : 0.0;
}

/// Whether a pixel within `radius` of (x, y) passes.
inline bool AnyWithin(const XwdImage& image, double x, double y, int radius,
                      const PixelTest& test) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    for (int py = std::max(cy - radius, 0); py <= std::min(cy + radius, image.Height() - 1); ++py) {
        for (int px = std::max(cx - radius, 0); px <= std::min(cx + radius, image.Width() - 1);
             ++px) {
            if (test(image.At(px, py))) return true;
        }
    }
    return false;
}

}  // namespace rankbrawl::e2e
