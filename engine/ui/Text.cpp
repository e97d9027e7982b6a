/*
 * Turns a string into glyph quads for the UI draw list. AddQuads and Layout both go through
 * LayoutIn, which keeps the last layout with the text, size, alignment and box it was built from
 * and rebuilds it when one of them differs. Layout works in canvas pixels; scaling to the screen
 * comes last, so a new scale needs no new layout.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(Text, "Text");

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
}

void Text::OnEnable() {
    // Written as a negated test so that NaN is reported along with zero and negative sizes.
    if (!(fontSize > 0)) {
        Log::Warning("Text on '" + Owner().Name() + "': fontSize " + std::to_string(fontSize) +
                     " draws nothing; it needs to be positive");
    }
}

const TextLayout& Text::LayoutIn(Vector2 boxSize) const {
    if (laidText_ == text && laidSize_ == fontSize && laidAlignment_ == alignment &&
        laidBox_ == boxSize) {
        return layout_;
    }
    const Font* font = Font::Default();
    if (!font) {
        // The remembered inputs stay untouched here, so the next call with the same inputs asks
        // for the font again.
        layout_ = TextLayout();
        return layout_;
    }
    laidText_ = text;
    laidSize_ = fontSize;
    laidAlignment_ = alignment;
    laidBox_ = boxSize;
    layout_.Build(*font, text, fontSize, alignment, boxSize);
    return layout_;
}

const TextLayout& Text::Layout() const {
    const RectTransform* rect = Get<RectTransform>();
    return LayoutIn(rect ? rect->CanvasRect().Size() : Vector2(0, 0));
}

void Text::AddQuads(UiDrawList& list, const Rect& canvasRect, float scale) const {
    const TextLayout& layout = LayoutIn(canvasRect.Size());
    const Color drawn = DrawColor();
    for (const TextLayout::Quad& quad : layout.Quads()) {
        // Quad positions are relative to the element's rect: with canvasRect.x 10, quad.rect.x 5
        // and scale 2 the quad starts at screen x 30.
        const Rect screen((canvasRect.x + quad.rect.x) * scale,
                          (canvasRect.y + quad.rect.y) * scale, quad.rect.width * scale,
                          quad.rect.height * scale);
        list.Add(screen, drawn, UiDrawList::kGlyphAtlasTexture, quad.uv);
    }
}

}  // namespace engine::ui
