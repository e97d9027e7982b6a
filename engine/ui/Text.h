#pragma once

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Font;
}  // namespace engine

namespace engine::ui {

/// A string drawn in the default font inside its rect, wrapped at spaces and aligned.
class Text : public Graphic {
public:
    std::string text;
    /// Pixel height of the font (ascent to descent) in canvas pixels.
    float fontSize = 32;
    TextAlignment alignment = TextAlignment::UpperLeft;

    Text() { raycastTarget = false; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void AddQuads(UiDrawList& list, const Rect& canvasRect, float scale) const override;

    /// The layout in a box of this size (canvas pixels); kept until something it depends on
    /// changes. Empty when there is no font.
    const TextLayout& LayoutIn(Vector2 boxSize) const;
    /// The layout inside this element's own rect.
    const TextLayout& Layout() const;

private:
    mutable TextLayout layout_;
    mutable std::string laidText_;
    mutable float laidSize_ = -1;
    mutable TextAlignment laidAlignment_ = TextAlignment::UpperLeft;
    mutable Vector2 laidBox_{-1, -1};
};

}  // namespace engine::ui
