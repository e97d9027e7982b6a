#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Font;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr EnumName<TextAlignment> values[] = {
        {"UpperLeft", TextAlignment::UpperLeft},       {"UpperCenter", TextAlignment::UpperCenter},
        {"UpperRight", TextAlignment::UpperRight},     {"MiddleLeft", TextAlignment::MiddleLeft},
        {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
        {"LowerLeft", TextAlignment::LowerLeft},       {"LowerCenter", TextAlignment::LowerCenter},
        {"LowerRight", TextAlignment::LowerRight}};
};

/// Lines and glyph quads of a UTF-8 string set in a box. Lines break at '\n' and, with
/// wrapping, at the last space before a word would cross the box's right edge (a word longer
/// than the box stays whole on its own line). Positions are relative to the box's bottom-left
/// corner, y up, in the pixels the font size is given in. Text that does not fit vertically
/// overflows the box according to the alignment. No kerning.
class TextLayout {
public:
    struct Line {
        /// Byte range of the line in the text, without the break.
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0;
        /// Left end of the line's baseline.
        Vector2 origin;
    };
    struct Quad {
        Rect rect;
        Rect uv;
    };

    /// Lays the text out again; vectors keep their capacity, so a layout of the same size
    /// allocates nothing. `lineSpacing` scales the font's distance between baselines.
    void Build(const Font& font, std::string_view text, float fontSize, TextAlignment alignment,
               Vector2 boxSize, bool wrap = true, float lineSpacing = 1);

    const std::vector<Line>& Lines() const { return lines_; }
    std::size_t LineCount() const { return lines_.size(); }
    /// Width of the widest line.
    float Width() const;
    /// Height of the lines' block: line count times the spaced line height.
    float Height() const { return height_; }
    /// The quads of the glyphs that leave ink, in text order.
    const std::vector<Quad>& Quads() const { return quads_; }

private:
    void AddLine(std::size_t begin, std::size_t end, float width);

    std::vector<Line> lines_;
    std::vector<Quad> quads_;
    float height_ = 0;
};

/// Decodes the UTF-8 character at `at` and moves past it; malformed bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& at);

}  // namespace engine
