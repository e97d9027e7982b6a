/*
 * Turns the bytes of an xwd window dump into a tightly packed RGB image and can write that image
 * out as a PNG. Loading reads the whole file and hands it to the decoder, which checks the header
 * first, then finds where the pixels start, and only then converts them line by line. Whatever the
 * decoder cannot read ends in an exception that starts with the file's name, so an image it
 * returns is complete.
 */
#include "tests/e2e/XwdImage.h"

#include <array>
#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

namespace rankbrawl::e2e {
namespace {

// The header's fields, in order, each a 32-bit big-endian number.
enum Field {
    // The enumerators serve as indices into the decoded header, so inserting or reordering one
    // shifts the fields after it.
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors,
    // The last named field has index 19; the five after it are not read but still count towards
    // the fixed part of 25 * 4 = 100 bytes.
    FieldCount = 25,
};

constexpr std::uint32_t kFileVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kColorEntrySize = 12;

// Moves the masked bits down to zero and scales them so that a full mask gives 255. With mask
// 0xF800 the shift is 11 and the top value 31, so a field of 16 becomes 16 * 255 / 31 = 131; an
// 8-bit mask leaves its value as it is. The bits of the mask must be adjacent.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // An empty mask would mean a shift by 32 and a division by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

XwdImage XwdImage::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return Decode(bytes, file);
}

XwdImage XwdImage::Decode(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    const std::size_t headerBytes = FieldCount * 4;
    if (bytes.size() < headerBytes) {
        throw std::runtime_error(file + ": " + std::to_string(bytes.size()) +
                                 " bytes, too short for an xwd header");
    }
    std::array<std::uint32_t, FieldCount> header{};
    for (std::size_t i = 0; i < header.size(); ++i) {
        // Put together byte by byte, so the result does not depend on the byte order of the
        // machine running the tests.
        const std::uint8_t* at = &bytes[i * 4];
        header[i] = std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 |
                    std::uint32_t{at[2]} << 8 | std::uint32_t{at[3]};
    }
    auto fail = [&file](const std::string& what) { return std::runtime_error(file + ": " + what); };
    if (header[FileVersion] != kFileVersion) {
        throw fail("xwd version " + std::to_string(header[FileVersion]) + ", expected 7");
    }
    if (header[PixmapFormat] != kZPixmap) throw fail("not a Z-pixmap");
    if (header[BitsPerPixel] != 32 && header[BitsPerPixel] != 24) {
        throw fail(std::to_string(header[BitsPerPixel]) + " bits a pixel; 24 or 32 are read");
    }
    if (header[VisualClass] != kTrueColor && header[VisualClass] != kDirectColor) {
        throw fail("visual class " + std::to_string(header[VisualClass]) +
                   "; true and direct colour are read");
    }
    const std::size_t width = header[PixmapWidth], height = header[PixmapHeight];
    const std::size_t lineBytes = header[BytesPerLine];
    const std::size_t pixelBytes = header[BitsPerPixel] / 8;
    // The size limit keeps width * height at 2^28 or less, which fits the int index that At
    // computes. A line may be longer than its pixels because of padding: five pixels of 24 bits
    // take 15 bytes and may be stored in 16.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        lineBytes < width * pixelBytes) {
        throw fail("a pixmap of " + std::to_string(width) + "x" + std::to_string(height) +
                   " with " + std::to_string(lineBytes) + " bytes a line");
    }
    // The window's name follows the header, then the colour table.
    const std::size_t pixelsAt =
        std::size_t{header[HeaderSize]} + std::size_t{header[NColors]} * kColorEntrySize;
    // This check is what lets the loops below index the bytes without testing each access.
    if (header[HeaderSize] < headerBytes || pixelsAt + lineBytes * height > bytes.size()) {
        throw fail("ends before its " + std::to_string(height) + " lines of pixels");
    }
    const bool mostSignificantFirst = header[ByteOrder] == 1;
    XwdImage image;
    image.width_ = static_cast<int>(width);
    image.height_ = static_cast<int>(height);
    // Rows are stored without the file's line padding; At and WritePng both rely on that.
    image.pixels_.resize(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* line = &bytes[pixelsAt + y * lineBytes];
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = line + x * pixelBytes;
            std::uint32_t pixel = 0;
            for (std::size_t b = 0; b < pixelBytes; ++b) {
                // With the least significant byte first, E0 60 30 gets the shifts 0, 8 and 16 and
                // becomes 0x3060E0. With the most significant first, the same pixel is stored as
                // 30 60 E0 and the shifts run 16, 8, 0.
                const std::size_t shift = mostSignificantFirst ? (pixelBytes - 1 - b) * 8 : b * 8;
                pixel |= std::uint32_t{p[b]} << shift;
            }
            // Direct colour is read through the masks alone: a virtual server has no hardware
            // colour map that would change what is shown.
            image.pixels_[y * width + x] = {Channel(pixel, header[RedMask]),
                                            Channel(pixel, header[GreenMask]),
                                            Channel(pixel, header[BlueMask])};
        }
    }
    return image;
}

bool XwdImage::WritePng(const std::string& file) const {
    // The pixels go to the PNG writer as raw bytes, three to a pixel, so padding inside Rgb would
    // garble the picture.
    static_assert(sizeof(Rgb) == 3);
    return stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
}

}  // namespace rankbrawl::e2e
