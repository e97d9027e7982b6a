#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLayout.h"

namespace engine {

/// A string drawn in the world in its object's xy plane (x right, y up), facing -z like a
/// sprite, blended and ordered with the sprites. Glyphs come from the default font's atlas as
/// coverage times `color` times the material's colour, so a material colour tints it too.
/// Sizes: the glyphs are `fontSize` font pixels tall (ascent to descent), lines follow each other
/// by the font's line height times `lineSpacing`, and each font pixel is `characterSize` world
/// units, so the defaults give lines about one unit tall.
class TextMesh : public Renderer {
public:
    /// How lines of different widths line up inside the text's block.
    enum class Alignment { Left, Center, Right };

    std::string text;
    float characterSize = 0.1f;
    float fontSize = 10;
    Color color = Color::White();
    /// The point of the text's block at the object's origin.
    TextAlignment anchor = TextAlignment::UpperLeft;
    Alignment alignment = Alignment::Left;
    /// Scales the font's distance between baselines.
    float lineSpacing = 1;

    /// One glyph: its rect in the object's local xy plane (world units) and in the atlas.
    struct Quad {
        Rect rect;
        Rect uv;
    };

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

    const Mesh* DrawnMesh() const override { return nullptr; }
    bool IsSprite() const override { return true; }
    bool IsText() const override { return true; }
    Color TintColor() const override { return color; }
    bool HasContent() const override { return !Quads().empty(); }
    /// The box around the glyphs (flat, in the xy plane); false with none.
    bool TryGetLocalBounds(Bounds& bounds) const override;

    /// The glyphs in local space, laid out again only when the text or a size, the anchor,
    /// the alignment or the spacing changed since the last call.
    const std::vector<Quad>& Quads() const;
    /// How many times the text has been laid out (to check the cache).
    int LayoutCount() const { return layoutCount_; }

private:
    bool LayoutIsCurrent() const;

    mutable TextLayout layout_;
    mutable std::vector<Quad> quads_;
    mutable Bounds quadsBounds_;
    mutable std::string laidText_;
    mutable float laidCharacterSize_ = 0, laidFontSize_ = 0, laidLineSpacing_ = 0;
    mutable TextAlignment laidAnchor_ = TextAlignment::UpperLeft;
    mutable Alignment laidAlignment_ = Alignment::Left;
    mutable bool laid_ = false;
    mutable int layoutCount_ = 0;
};

template <>
struct EnumNames<TextMesh::Alignment> {
    static constexpr EnumName<TextMesh::Alignment> values[] = {
        {"Left", TextMesh::Alignment::Left},
        {"Center", TextMesh::Alignment::Center},
        {"Right", TextMesh::Alignment::Right}};
};

}  // namespace engine
