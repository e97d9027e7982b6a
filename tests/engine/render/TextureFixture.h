#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {

/// Writes a PNG of `width` × `height` under the fixture's assets folder; `colorAt(x, row)`
/// gives each pixel, row 0 being the top one.
inline void WriteTexture(DataFixture& data, const std::string& path, int width, int height,
                         const std::function<Color(int, int)>& colorAt) {
    Image image;
    image.Resize(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const Color c = colorAt(x, row);
            // Image rows go bottom up; the file's go top down.
            const std::size_t i = (static_cast<std::size_t>(height - 1 - row) * width + x) * 4;
            for (int k = 0; k < 4; ++k) {
                const float channel = k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
                image.rgba[i + k] = static_cast<std::uint8_t>(std::lround(channel * 255));
            }
        }
    }
    const std::filesystem::path file = std::filesystem::path(data.Assets().Root()) / path;
    std::filesystem::create_directories(file.parent_path());
    if (!image.WritePng(file.string())) {
        throw std::runtime_error("cannot write the texture " + path);
    }
}

/// A 4x4 texture in quarters: red top-left, green top-right, blue bottom-left, white
/// bottom-right. Each quarter is 2x2 texels, so linear filtering keeps it flat around its middle.
inline Color QuarterColor(float u, float vFromTop) {
    if (vFromTop < 0.5f) return u < 0.5f ? Color::Red() : Color::Green();
    return u < 0.5f ? Color::Blue() : Color::White();
}

inline void WriteQuarters(DataFixture& data, const std::string& path) {
    WriteTexture(data, path, 4, 4,
                 [](int x, int row) { return QuarterColor((x + 0.5f) / 4, (row + 0.5f) / 4); });
}

}  // namespace engine::fixtures
