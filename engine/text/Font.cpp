/*
 * Loads a TrueType font and bakes one fixed range of codepoints into a single alpha atlas with
 * stb_truetype. Load reads the file and hands its bytes to FromData, which fills the metrics,
 * advances and glyph boxes; both throw when they fail. Default keeps one shared font and logs the
 * failure instead. Advance and GlyphFor pass their codepoint through Baked first, so that it is a
 * valid index into the tables.
 */
#include "engine/text/Font.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wcast-qual"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Both ends of the range are included. Table entry i belongs to codepoint kFirstCodepoint + i.
constexpr int kGlyphCount = Font::kLastCodepoint - Font::kFirstCodepoint + 1;
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

struct Font::Info {
    stbtt_fontinfo font{};
};

// Defined here, below Info, because destroying info_ needs the complete type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("font '" + path + "': cannot be read");
    // Without the extra parentheses around the first argument this line would declare a function.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    return FromData(std::move(data), path);
}

std::unique_ptr<Font> Font::FromData(std::vector<unsigned char> data, const std::string& origin) {
    std::unique_ptr<Font> font(new Font());
    // stb_truetype keeps a pointer to the bytes and does not copy them, so they move into the font
    // before it is initialised and must stay unchanged while info_ is in use.
    font->data_ = std::move(data);
    font->origin_ = origin;
    font->info_ = std::make_unique<Info>();
    const unsigned char* bytes = font->data_.data();
    // Data under 12 bytes is given -1 without being handed to stb, and ends in the same error as
    // data stb rejects.
    const int offset = font->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->info_->font, bytes, offset)) {
        throw std::runtime_error("font '" + origin + "': not a TrueType font");
    }
    const stbtt_fontinfo& info = font->info_->font;
    // The scale for a height of one pixel, to be multiplied by the size wanted. With an ascent of
    // 1900 and a descent of -500 it is 1 / 2400, which makes 0.01 at 24 pixels.
    font->unitScale_ = stbtt_ScaleForPixelHeight(&info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent);
    font->descent_ = static_cast<float>(descent);
    font->lineGap_ = static_cast<float>(lineGap);

    font->advances_.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, kFirstCodepoint + i, &advance, &bearing);
        // Kept in unscaled font units, so one table serves every pixel size.
        font->advances_[i] = static_cast<float>(advance);
    }

    GlyphAtlas& atlas = font->atlas_;
    atlas.width = kAtlasWidth;
    atlas.height = kAtlasHeight;
    atlas.alpha.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    std::vector<stbtt_bakedchar> baked(kGlyphCount);
    const int rows = stbtt_BakeFontBitmap(bytes, offset, kBakeSize, atlas.alpha.data(), kAtlasWidth,
                                          kAtlasHeight, kFirstCodepoint, kGlyphCount, baked.data());
    // stb returns the first unused row when everything fitted, and zero or a negative count when
    // some glyphs did not.
    if (rows <= 0) {
        throw std::runtime_error("font '" + origin + "': its glyphs do not fit the atlas");
    }
    font->glyphs_.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& glyph = font->glyphs_[i];
        // Offsets and sizes are in pixels at kBakeSize, unlike the advances.
        glyph.offsetX = b.xoff;
        glyph.offsetY = b.yoff;
        glyph.width = static_cast<float>(b.x1 - b.x0);
        glyph.height = static_cast<float>(b.y1 - b.y0);
        // Atlas pixels become fractions of its size: a box starting at x 256, y 128 starts at
        // 0.25, 0.25.
        glyph.uv =
            Rect(static_cast<float>(b.x0) / kAtlasWidth, static_cast<float>(b.y0) / kAtlasHeight,
                 glyph.width / kAtlasWidth, glyph.height / kAtlasHeight);
    }
    return font;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failure is logged once and later calls return nullptr without
        // trying again.
        tried = true;
        const std::filesystem::path shipped =
            std::filesystem::path(Application::DataPath()) / "fonts" / "DejaVuSans.ttf";
        // With an error code the check does not throw for a path it cannot query; the system font
        // is used then.
        std::error_code error;
        const std::string path =
            std::filesystem::exists(shipped, error) ? shipped.string() : kSystemFont;
        try {
            font = Load(path);
        } catch (const std::exception& e) {
            Log::Error(std::string("no default font, text will not draw: ") + e.what());
        }
    }
    return font.get();
}

// Codepoints 127 to 159 are control characters and count as missing even where the range spans
// them, so 130 gives '?'. The question mark must itself lie in the baked range, since callers
// subtract kFirstCodepoint and index with the result.
std::uint32_t Font::Baked(std::uint32_t codepoint) {
    const bool inRange = codepoint >= static_cast<std::uint32_t>(kFirstCodepoint) &&
                         codepoint <= static_cast<std::uint32_t>(kLastCodepoint) &&
                         !(codepoint >= 127 && codepoint < 160);
    return inRange ? codepoint : static_cast<std::uint32_t>('?');
}

float Font::Advance(std::uint32_t codepoint, float pixelSize) const {
    return advances_[Baked(codepoint) - kFirstCodepoint] * ScaleFor(pixelSize);
}

const Glyph& Font::GlyphFor(std::uint32_t codepoint) const {
    return glyphs_[Baked(codepoint) - kFirstCodepoint];
}

}  // namespace engine
