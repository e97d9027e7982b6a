/*
 * Lays a string out into glyph quads in the object's local plane and keeps the result, with its
 * bounds, until an input changes. Quads() does all the work lazily: it compares the public fields
 * with the copies taken at the last layout and rebuilds on a difference. The bounds are filled in
 * the same pass, so a reader of them must go through Quads() first. Both methods are const but
 * write the mutable cache.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"

namespace engine {

void TextMesh::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("text", text);
    v.Field("characterSize", characterSize);
    v.Field("fontSize", fontSize);
    v.Field("color", color);
    v.Field("anchor", anchor);
    v.Field("alignment", alignment);
    v.Field("lineSpacing", lineSpacing);
}

void TextMesh::OnEnable() {
    Renderer::OnEnable();
    // The negated tests also catch NaN, which a plain `<= 0` would let through.
    if (!(fontSize > 0) || !(characterSize > 0)) {
        Log::Warning("TextMesh on '" + Owner().Name() + "': fontSize " + std::to_string(fontSize) +
                     " and characterSize " + std::to_string(characterSize) +
                     " must both be positive; it draws nothing");
    }
    if (!(lineSpacing > 0)) {
        Log::Warning("TextMesh on '" + Owner().Name() + "': lineSpacing " +
                     std::to_string(lineSpacing) + " must be positive; lines would overlap");
    }
}

// The colour is left out because it does not move a glyph, so tinting never causes a new layout.
bool TextMesh::LayoutIsCurrent() const {
    return laidText_ == text && laidCharacterSize_ == characterSize && laidFontSize_ == fontSize &&
           laidLineSpacing_ == lineSpacing && laidAnchor_ == anchor && laidAlignment_ == alignment;
}

const std::vector<TextMesh::Quad>& TextMesh::Quads() const {
    if (laid_ && LayoutIsCurrent()) return quads_;
    // The inputs are recorded before the early return below, so an empty result is cached like any
    // other.
    laid_ = true;
    laidText_ = text;
    laidCharacterSize_ = characterSize;
    laidFontSize_ = fontSize;
    laidLineSpacing_ = lineSpacing;
    laidAnchor_ = anchor;
    laidAlignment_ = alignment;
    ++layoutCount_;
    quads_.clear();
    const Font* font = Font::Default();
    if (!font || text.empty() || !(fontSize > 0) || !(characterSize > 0)) return quads_;

    // The layout aligns lines inside a box; a box as wide as the widest line, zero high, gives
    // the block's rows around the origin and the lines' alignment inside it. The anchor's
    // column then moves the whole block.
    layout_.Build(*font, text, fontSize, TextAlignment::UpperLeft, {0, 0}, false, lineSpacing);
    const float width = layout_.Width();
    // Anchor values count row by row, three columns to a row: value 5 is row 1, column 2. The
    // aligned value keeps the anchor's row but takes its column from `alignment`.
    const int row = static_cast<int>(anchor) / 3;
    const int anchorColumn = static_cast<int>(anchor) % 3;
    const auto aligned = static_cast<TextAlignment>(row * 3 + static_cast<int>(alignment));
    layout_.Build(*font, text, fontSize, aligned, {width, 0}, false, lineSpacing);
    // Shifts by nothing, half or all of the width. With width 40 and column 2, left is -40, so a
    // glyph at x 0 lands at -40 font pixels, or -4 units at a characterSize of 0.1.
    const float left = -width * 0.5f * static_cast<float>(anchorColumn);
    const float k = characterSize;
    for (const TextLayout::Quad& quad : layout_.Quads()) {
        quads_.push_back(Quad{Rect((quad.rect.x + left) * k, quad.rect.y * k, quad.rect.width * k,
                                   quad.rect.height * k),
                              quad.uv});
    }
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const Rect& r = quads_[i].rect;
        const Vector3 lo(r.XMin(), r.YMin(), 0), hi(r.XMax(), r.YMax(), 0);
        // The first glyph seeds the box; growing the old one would keep the extent of the previous
        // text.
        if (i == 0) {
            quadsBounds_ = Bounds::MinMax(lo, hi);
        } else {
            quadsBounds_.Encapsulate(lo);
            quadsBounds_.Encapsulate(hi);
        }
    }
    return quads_;
}

bool TextMesh::TryGetLocalBounds(Bounds& bounds) const {
    if (Quads().empty()) return false;
    bounds = quadsBounds_;
    return true;
}

RB_REGISTER_COMPONENT(engine::TextMesh, "TextMesh");

}  // namespace engine
