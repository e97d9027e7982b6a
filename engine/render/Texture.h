#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A picture for surfaces and UI images: RGBA8, rows top first as in the file. Textures are
/// decoded once per file and kept for the process's life, so a pointer to one stays valid and
/// names it (the GPU backends key their uploaded copies by it).
class Texture {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Width × height × 4 bytes, straight (not premultiplied) alpha.
    const std::vector<std::uint8_t>& Pixels() const { return rgba_; }

    /// The PNG at `path` under the folder `assetsRoot`, decoded on the first call for that file.
    /// nullptr when it cannot be had, with `problem` saying why (no such file, not a PNG); a
    /// file that failed is tried again on the next call.
    static const Texture* Load(const std::string& assetsRoot, const std::string& path,
                               std::string& problem);
    /// The assets folder pictures are named under when the one they came with is not known:
    /// the current database's, else the application's data folder.
    static const std::string& DefaultRoot();
    /// Decodes PNG bytes; nullptr with `problem` set when they are not a readable PNG.
    static std::unique_ptr<Texture> Decode(const std::vector<std::uint8_t>& png,
                                           std::string& problem);
    /// One white texel: what surfaces without a picture sample, so that they take one path.
    static const Texture& White();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
