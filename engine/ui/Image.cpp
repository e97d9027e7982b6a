/*
 * Draws an image as a single quad, converting its canvas rect to screen pixels and cutting it to
 * the filled part.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(Image, "Image");

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("sprite", sprite);
    v.Field("fillAmount", fillAmount);
}

void Image::OnEnable() {
    // The negated test also catches NaN.
    if (!(fillAmount >= 0 && fillAmount <= 1)) {
        Log::Warning("Image on '" + Owner().Name() + "': fillAmount " + std::to_string(fillAmount) +
                     " is outside 0..1; clamped");
        fillAmount = Mathf::Clamp01(fillAmount);
    }
}

void Image::AddQuads(UiDrawList& list, const Rect& canvasRect, float scale) const {
    // Clamped again because fillAmount is public and may change after OnEnable.
    const float fill = Mathf::Clamp01(fillAmount);
    if (fill <= 0) return;
    // Only the width is scaled by the fill: 200 canvas pixels at scale 2 and fill 0.25 give 100
    // screen pixels.
    const Rect screen(canvasRect.x * scale, canvasRect.y * scale, canvasRect.width * scale * fill,
                      canvasRect.height * scale);
    const int texture = sprite.empty() ? UiDrawList::kPlainTexture : UiDrawList::kSpriteTexture;
    // The texture rect is cut by the same fraction, so the picture is cropped, not squeezed.
    list.Add(screen, DrawColor(), texture, Rect(0, 0, fill, 1), sprite);
}

}  // namespace engine::ui
