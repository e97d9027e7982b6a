#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class UiDrawList;

/// A UI element that draws: it adds its quads to the draw list in its canvas's draw order
/// (depth-first hierarchy order) and, as a raycast target, catches the pointer over its rect.
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Takes presses over its rect, hiding what is behind it from the pointer.
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override;

    /// What a button multiplies the colour by (pressed, disabled); white when untouched.
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    /// The colour the quads are drawn in: colour times tint.
    Color DrawColor() const { return color * tint_; }

    /// Adds this element's quads for its rect (canvas pixels) on a canvas of this scale.
    virtual void AddQuads(UiDrawList& list, const Rect& canvasRect, float scale) const = 0;

private:
    Color tint_ = Color::White();
};

}  // namespace engine::ui
