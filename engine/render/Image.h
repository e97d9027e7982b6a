#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// RGBA8 pixels, rows from the bottom up (pixel (0, 0) is the bottom-left corner, as screen
/// points are).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    void Resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    /// The colour at (x, y), 0..1 per channel.
    Color At(int x, int y) const;
    /// Writes a PNG, top row first; false (with the reason in the log) when it cannot.
    bool WritePng(const std::string& path) const;
    /// The picture as PNG bytes, top row first, with 4 channels or 3 (alpha dropped); empty
    /// when the image is empty or cannot be encoded.
    std::vector<std::uint8_t> EncodePng(int channels = 4) const;
};

}  // namespace engine
