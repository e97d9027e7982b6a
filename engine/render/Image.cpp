/*
 * Reads single pixels from an RGBA8 buffer and turns the whole buffer into PNG bytes or a PNG
 * file. EncodePng encodes in memory through stb_image_write, whose output AppendBytes gathers in a
 * vector; WritePng then puts those bytes on disk, so a failed encode never opens the file. Width,
 * height and the length of rgba have to agree, as they do after Resize.
 */
#include "engine/render/Image.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside a " + std::to_string(width) + "x" +
                                std::to_string(height) + " image");
    }
    // Widened before multiplying, so that a large image does not overflow int. In an image 4
    // pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool Image::WritePng(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        Log::Error("cannot write '" + path + "': the image is empty");
        return false;
    }
    const std::vector<std::uint8_t> png = EncodePng();
    std::FILE* file = png.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so it can fail even after a complete fwrite, for instance on
    // a full disk.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        Log::Error("cannot write '" + path + "'");
        return false;
    }
    return true;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> Image::EncodePng(int channels) const {
    std::vector<std::uint8_t> png;
    // With a buffer shorter than width and height promise, the encoder would read past its end.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return png;
    }
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* pixels = rgba.data();
    if (channels == 3) {
        rgb.reserve(rgba.size() / 4 * 3);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        pixels = rgb.data();
    }
    // The file wants the top row first; ours is the bottom one.
    stbi_flip_vertically_on_write(1);
    // Rows are packed, so the stride is the width times 3 or 4 bytes. The flip set above is global
    // to stb_image_write and stays on for later writes.
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, channels, pixels,
                                width * channels)) {
        png.clear();
    }
    return png;
}

}  // namespace engine
