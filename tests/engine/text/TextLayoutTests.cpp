/*
 * Checks how text becomes lines and glyph quads, using the default font's known metrics to predict
 * widths, line breaks and baselines. Each layout test builds a TextLayout from the font, a size
 * and a box, then reads back its lines and quads. A parameterized test runs one two-line text
 * through nine alignments, and others follow glyph rectangles back into the font's atlas. The last
 * test covers font data that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

namespace engine {
namespace {

// DejaVu Sans, in font units: ascent 1901 and descent 483 (a pixel height of 2384 units),
// every digit 1303 wide, a space 651.
constexpr float kUnits = 2384;

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
    // dereference a null font.
    void SetUp() override {
        font = Font::Default();
        ASSERT_NE(font, nullptr);
    }
    TextLayout Lay(std::string_view text, float size, Vector2 box,
                   TextAlignment alignment = TextAlignment::UpperLeft) {
        TextLayout layout;
        layout.Build(*font, text, size, alignment, box);
        return layout;
    }
    // The starting values are inside out, so the first quad replaces all four. A layout without
    // quads would return them as they are, so callers need at least one inked character.
    static Rect InkBounds(const TextLayout& layout) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const TextLayout::Quad& q : layout.Quads()) {
            x0 = std::min(x0, q.rect.XMin());
            y0 = std::min(y0, q.rect.YMin());
            x1 = std::max(x1, q.rect.XMax());
            y1 = std::max(y1, q.rect.YMax());
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }

    Font* font = nullptr;
};

TEST_F(TextLayoutTest, KnownStringHasTheFontsWidth) {
    // At a size of kUnits / 10 one font unit is a tenth of a pixel: each digit is 130.3 wide and
    // ten make 1303. The box is wide enough to keep wrapping out of it.
    const TextLayout line = Lay("0123456789", kUnits / 10, {5000, 1000});
    EXPECT_EQ(line.LineCount(), 1u);
    EXPECT_NEAR(line.Width(), 1303, 0.05f);
    EXPECT_EQ(line.Quads().size(), 10u);
    EXPECT_NEAR(line.Height(), kUnits / 10, 1e-3f);

    const TextLayout spaced = Lay("00 00", kUnits / 10, {5000, 1000});
    EXPECT_NEAR(spaced.Width(), 4 * 130.3f + 65.1f, 0.05f);
    EXPECT_EQ(spaced.Quads().size(), 4u) << "a space leaves no ink";
}

TEST_F(TextLayoutTest, WrapsAtTheLastSpaceThatFits) {
    // About 21.86 pixels for a digit and 10.92 for a space at size 40.
    const float digit = 1303 * 40 / kUnits;
    const float space = 651 * 40 / kUnits;
    // Room for "00 00" but not "00 00 0".
    const TextLayout wrapped = Lay("00 00 00 00", 40, {5 * digit + 2 * space, 500});
    // A third pair would need 6 digits and 2 spaces, about 153.0, against a box of about 131.2, so
    // the line breaks at the second space.
    ASSERT_EQ(wrapped.LineCount(), 2u);
    for (const TextLayout::Line& line : wrapped.Lines()) {
        // The space at the break counts towards neither line: 4 digits and the one space between
        // them.
        EXPECT_NEAR(line.width, 4 * digit + space, 1e-3f);
    }
    // y grows upwards, so the first line has the larger origin, by one line height.
    EXPECT_NEAR(wrapped.Lines()[0].origin.y - wrapped.Lines()[1].origin.y, 40, 1e-3f);

    const TextLayout breaks = Lay("0\n\n00", 40, {1000, 500});
    ASSERT_EQ(breaks.LineCount(), 3u) << "each newline starts a line, an empty one too";
    EXPECT_NEAR(breaks.Lines()[1].width, 0, 1e-6f);
    EXPECT_NEAR(breaks.Lines()[2].width, 2 * digit, 1e-3f);

    // Ten digits take about 218.6 in a box of 65.6, but there is no space to break at.
    EXPECT_EQ(Lay("0000000000", 40, {digit * 3, 500}).LineCount(), 1u)
        << "a word wider than the box stays whole";
}

// The column and row are written out by hand for each alignment and pick the expected values from
// the arrays in the test, so the expectation does not depend on the enum's numbering.
struct AlignCase {
    TextAlignment alignment;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

std::string NameOf(TextAlignment alignment) {
    for (const auto& entry : EnumNames<TextAlignment>::values) {
        if (entry.value == alignment) return std::string(entry.name);
    }
    // A value without a table entry still gets a distinct name made of letters and digits, if it
    // is not negative.
    return "TextAlignment" + std::to_string(static_cast<int>(alignment));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in AlignCase's namespace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const AlignCase& c, std::ostream* out) {
    const char* columns[] = {"left", "centre", "right"};
    const char* rows[] = {"upper", "middle", "lower"};
    *out << "alignment " << NameOf(c.alignment) << ", " << columns[c.column] << " column, "
         << rows[c.row] << " row";
}

// The base fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextAlignmentTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignmentTest, MovesTheBlockInsideTheBox) {
    const AlignCase c = GetParam();
    const Vector2 box(600, 400);
    // The forced break gives two lines of different widths, which shows whether a line is aligned
    // by itself or along with the block. The wider one is about 178 of 600 pixels, so it does not
    // wrap.
    const TextLayout layout = Lay("00 0000\n00", 50, box, c.alignment);
    ASSERT_EQ(layout.LineCount(), 2u);
    const Rect ink = InkBounds(layout);
    EXPECT_GE(ink.XMin(), 0);
    EXPECT_LE(ink.XMax(), box.x);

    const TextLayout::Line& wide = layout.Lines()[0];
    const float left[] = {0, (box.x - wide.width) / 2, box.x - wide.width};
    EXPECT_NEAR(wide.origin.x, left[c.column], 1e-3f);
    const TextLayout::Line& narrow = layout.Lines()[1];
    const float narrowLeft[] = {0, (box.x - narrow.width) / 2, box.x - narrow.width};
    EXPECT_NEAR(narrow.origin.x, narrowLeft[c.column], 1e-3f) << "each line aligns by itself";

    // The block is two 50-pixel lines: its top at the box's top, middle or 100 up.
    const float ascent = 50 * 1901 / kUnits;
    // For a box 400 high the block's top is at 400, 250 or 100.
    const float top[] = {box.y, (box.y + 100) / 2, 100};
    // A line's origin is on its baseline, one ascent (about 39.9 pixels) below the line's top.
    EXPECT_NEAR(wide.origin.y, top[c.row] - ascent, 1e-3f);
    EXPECT_LE(ink.YMax(), top[c.row] + 0.5f);
    EXPECT_GE(ink.YMin(), top[c.row] - 100 - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignCase{TextAlignment::UpperLeft, 0, 0},
                                           AlignCase{TextAlignment::UpperCenter, 1, 0},
                                           AlignCase{TextAlignment::UpperRight, 2, 0},
                                           AlignCase{TextAlignment::MiddleLeft, 0, 1},
                                           AlignCase{TextAlignment::MiddleCenter, 1, 1},
                                           AlignCase{TextAlignment::MiddleRight, 2, 1},
                                           AlignCase{TextAlignment::LowerLeft, 0, 2},
                                           AlignCase{TextAlignment::LowerCenter, 1, 2},
                                           AlignCase{TextAlignment::LowerRight, 2, 2}),
                         [](const ::testing::TestParamInfo<AlignCase>& info) {
                             // Used as part of the test's name, which must be unique and may hold
                             // only letters, digits and underscores.
                             return NameOf(info.param.alignment);
                         });

TEST_F(TextLayoutTest, GlyphUvsPointAtInkInTheAtlas) {
    const GlyphAtlas& atlas = font->Atlas();
    ASSERT_EQ(atlas.alpha.size(), static_cast<std::size_t>(atlas.width * atlas.height));
    const TextLayout layout = Lay("8", 48, {100, 100});
    ASSERT_EQ(layout.Quads().size(), 1u);
    const Rect uv = layout.Quads()[0].uv;
    // UVs are fractions of the atlas, so multiplying by its size turns them back into pixel
    // indices.
    const int x0 = static_cast<int>(uv.x * atlas.width);
    const int y0 = static_cast<int>(uv.y * atlas.height);
    const int x1 = static_cast<int>((uv.x + uv.width) * atlas.width);
    const int y1 = static_cast<int>((uv.y + uv.height) * atlas.height);
    int inked = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            inked += atlas.alpha[y * atlas.width + x] > 128 ? 1 : 0;
    }
    // Passes when more than a fifth of the glyph's rectangle has an alpha above 128; a rectangle
    // pointing at an empty part of the atlas would count 0.
    EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 5) << "an 8 is mostly ink";
}

TEST_F(TextLayoutTest, CharactersOutsideTheAtlasDrawAsQuestionMarks) {
    const TextLayout euro = Lay("\xE2\x82\xAC", 40, {100, 100});
    const TextLayout question = Lay("?", 40, {100, 100});
    // Three UTF-8 bytes must give one quad, not three. ASSERT also guards the index on the next
    // line.
    ASSERT_EQ(euro.Quads().size(), 1u);
    EXPECT_EQ(euro.Quads()[0].uv, question.Quads()[0].uv);
    EXPECT_EQ(Lay("\xC3\xA9", 40, {100, 100}).LineCount(), 1u) << "two-byte e-acute is one";
    EXPECT_NE(Lay("\xC3\xA9", 40, {100, 100}).Quads()[0].uv, question.Quads()[0].uv);
}

TEST(FontTest, UnreadableFontsAreNamedInTheError) {
    EXPECT_THROW(
        {
            try {
                Font::Load("/nonexistent/Missing.ttf");
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/Missing.ttf"),
                          std::string::npos);
                // Thrown on so that the outer EXPECT_THROW still sees the exception after its
                // message has been checked.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(
        Font::FromData({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, "junk.ttf"),
        std::runtime_error);
}

}  // namespace
}  // namespace engine
