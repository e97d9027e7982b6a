#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

/// The CPU side of the glyph texture: one byte of coverage per pixel (0 empty, 255 full), rows
/// from the top. UVs of glyphs are in 0..1 with v = 0 at the top row. Upload it as a one-channel
/// texture (or expand it to white RGBA with this as alpha); it never changes once a font is
/// loaded.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

/// One glyph as baked in the atlas, at the font's bake size.
struct Glyph {
    /// Top-left corner offset from the pen on the baseline, in bake pixels, y down.
    float offsetX = 0;
    float offsetY = 0;
    float width = 0;
    float height = 0;
    /// Where it is in the atlas: (u, v) of the top-left corner and the size in UV units.
    Rect uv;
};

/// A TrueType font: metrics at any pixel size and a glyph atlas of the Latin-1 range baked once
/// at BakeSize(). Characters outside that range draw as '?'.
class Font {
public:
    static constexpr float kBakeSize = 48;
    static constexpr int kFirstCodepoint = 32;
    static constexpr int kLastCodepoint = 255;

    /// Reads a .ttf file; throws std::runtime_error naming the file when it cannot be read or is
    /// not a font.
    static std::unique_ptr<Font> Load(const std::string& path);
    /// Reads TrueType data already in memory; `origin` names it in errors.
    static std::unique_ptr<Font> FromData(std::vector<unsigned char> data,
                                          const std::string& origin);
    /// DejaVu Sans: Application::DataPath()/fonts/DejaVuSans.ttf when it exists, else the
    /// system's copy. Loaded on first use; nullptr (with an error logged once) when neither
    /// can be read.
    static Font* Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Distance from the baseline up to the top of the tallest glyphs at a pixel size.
    float Ascent(float pixelSize) const { return ascent_ * ScaleFor(pixelSize); }
    /// Distance from the baseline down to the bottom of the lowest glyphs (positive).
    float Descent(float pixelSize) const { return -descent_ * ScaleFor(pixelSize); }
    /// From one baseline to the next.
    float LineHeight(float pixelSize) const {
        return (ascent_ - descent_ + lineGap_) * ScaleFor(pixelSize);
    }
    /// How far the pen moves after the character at a pixel size.
    float Advance(std::uint32_t codepoint, float pixelSize) const;
    /// The baked glyph the character draws with (its '?' when it is not baked).
    const Glyph& GlyphFor(std::uint32_t codepoint) const;
    /// Whether the character leaves ink (a space does not).
    bool HasInk(std::uint32_t codepoint) const {
        const Glyph& glyph = GlyphFor(codepoint);
        return glyph.width > 0 && glyph.height > 0;
    }

    const GlyphAtlas& Atlas() const { return atlas_; }
    const std::string& Origin() const { return origin_; }

private:
    Font() = default;
    float ScaleFor(float pixelSize) const { return pixelSize * unitScale_; }
    static std::uint32_t Baked(std::uint32_t codepoint);

    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<unsigned char> data_;
    std::string origin_;
    // Font units to pixels at a pixel height of 1.
    float unitScale_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<float> advances_;
    std::vector<Glyph> glyphs_;
    GlyphAtlas atlas_;
};

}  // namespace engine
