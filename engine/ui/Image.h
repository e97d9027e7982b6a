#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// A coloured rectangle, plain or with a texture, optionally filled only part of the way from
/// its left edge.
class Image : public Graphic {
public:
    /// Path of the texture under the assets folder; empty: plain colour.
    std::string sprite;
    /// How much of the width is drawn, from the left (a progress bar); 0..1.
    float fillAmount = 1;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void AddQuads(UiDrawList& list, const Rect& canvasRect, float scale) const override;
};

}  // namespace engine::ui
