/*
 * Turns UTF-8 text into positioned lines and glyph rectangles in two passes over the same bytes.
 * The first pass measures advances and records each line as a byte range with its width; only then
 * are the line count and block height known, which the vertical alignment needs. The second pass
 * places each line's origin and walks its range again, emitting a quad for each glyph with ink.
 * Both passes decode with the same function and add the same advances, so the measured widths
 * match the drawn pen positions.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Font.h"

namespace engine {

// The caller must make sure that at is below text.size(), since the lead byte is read unchecked.
// The lead's high bits give the number of continuation bytes, each adding six bits: C3 A9 starts
// with 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
char32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size()) return 0xFFFD;
        const auto next = static_cast<unsigned char>(text[at]);
        // The offending byte is not consumed, so the next call reads it as a lead byte and a valid
        // character after a cut-off sequence survives.
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (next & 0x3F);
        ++at;
    }
    return value;
}

void TextLayout::AddLine(std::size_t begin, std::size_t end, float width) {
    lines_.push_back(Line{begin, end, width, {}});
}

float TextLayout::Width() const {
    float widest = 0;
    for (const Line& line : lines_)
        widest = line.width > widest ? line.width : widest;
    return widest;
}

void TextLayout::Build(const Font& font, std::string_view text, float fontSize,
                       TextAlignment alignment, Vector2 boxSize, bool wrap, float lineSpacing) {
    lines_.clear();
    quads_.clear();
    height_ = 0;
    // Also catches NaN. The results are already cleared, so a bad size leaves an empty layout, not
    // the previous one.
    if (!(fontSize > 0)) return;

    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lineStart = 0;
    float lineWidth = 0;
    std::size_t lastSpace = kNone;
    float widthBeforeSpace = 0;
    float spaceAdvance = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t here = at;
        const char32_t c = NextCodepoint(text, at);
        if (c == '\n') {
            AddLine(lineStart, here, lineWidth);
            lineStart = at;
            lineWidth = 0;
            lastSpace = kNone;
            continue;
        }
        const float advance = font.Advance(c, fontSize);
        // A space does not trigger a break itself, so trailing spaces may hang past the edge.
        if (wrap && c != ' ' && lastSpace != kNone && lineWidth + advance > boxSize.x) {
            AddLine(lineStart, lastSpace, widthBeforeSpace);
            lineStart = lastSpace + 1;
            // What remains is the width of the word carried over. With advances of 10 and a box of
            // 45, "ab cd" breaks at d: the first line gets 20, and 40 - (20 + 10) leaves 10 for
            // the c.
            lineWidth -= widthBeforeSpace + spaceAdvance;
            lastSpace = kNone;
        }
        if (c == ' ') {
            lastSpace = here;
            widthBeforeSpace = lineWidth;
            spaceAdvance = advance;
        }
        lineWidth += advance;
    }
    // The last line has no break to close it; empty text therefore still gives one line of zero
    // width.
    AddLine(lineStart, text.size(), lineWidth);

    // Relies on the enum's order, three columns per row: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float lineHeight = font.LineHeight(fontSize) * lineSpacing;
    height_ = lineHeight * static_cast<float>(lines_.size());
    float top = boxSize.y;
    // Centres the block: a box 100 high with 40 of text puts the top at 70, leaving 30 above and
    // below.
    if (row == 1) top = (boxSize.y + height_) * 0.5f;
    if (row == 2) top = height_;
    const float baseline = top - font.Ascent(fontSize);
    const float toPixels = fontSize / Font::kBakeSize;

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        float left = 0;
        if (column == 1) left = (boxSize.x - line.width) * 0.5f;
        if (column == 2) left = boxSize.x - line.width;
        line.origin = {left, baseline - lineHeight * static_cast<float>(i)};
        float pen = line.origin.x;
        for (std::size_t at = line.begin; at < line.end;) {
            const char32_t c = NextCodepoint(text, at);
            if (font.HasInk(c)) {
                const Glyph& glyph = font.GlyphFor(c);
                const float x = pen + glyph.offsetX * toPixels;
                // Glyph offsets run y down and the layout y up, hence the subtraction.
                const float yTop = line.origin.y - glyph.offsetY * toPixels;
                const float height = glyph.height * toPixels;
                quads_.push_back(
                    Quad{Rect(x, yTop - height, glyph.width * toPixels, height), glyph.uv});
            }
            pen += font.Advance(c, fontSize);
        }
    }
}

}  // namespace engine
