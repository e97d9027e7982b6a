#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rankbrawl::e2e {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

/// A window grab as `xwd` writes it (a Z-pixmap of 24 or 32 bits a pixel, true or direct
/// colour), decoded to RGB.
class XwdImage {
public:
    /// Throws std::runtime_error naming the file and what is wrong with it.
    static XwdImage Load(const std::string& file);
    static XwdImage Decode(const std::vector<std::uint8_t>& bytes, const std::string& file);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// x, y from the top-left corner; both must be inside.
    Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    /// False when the file cannot be written.
    bool WritePng(const std::string& file) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace rankbrawl::e2e
