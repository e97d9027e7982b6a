/*
 * Collects the quads the UI draws, in back-to-front order. Build empties the list and walks the
 * canvases as given; each graphic appends its own quads through Add, so call order is draw order.
 * Current borrows the UiSystem's list.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

const UiDrawList& UiDrawList::Current() {
    return UiSystem::Get().DrawList();
}

const GlyphAtlas* UiDrawList::Atlas() {
    const Font* font = Font::Default();
    return font ? &font->Atlas() : nullptr;
}

void UiDrawList::Add(const Rect& screenRect, Color color, int texture, Rect uv,
                     std::string_view sprite) {
    const float x0 = screenRect.XMin(), y0 = screenRect.YMin();
    const float x1 = screenRect.XMax(), y1 = screenRect.YMax();
    // Corners run from bottom-left through top-left: a rect at (10, 20) sized 30 by 40 gives (10,
    // 20), (10, 60), (40, 60), (40, 20). The sprite view is stored without copying its characters,
    // so their owner must outlive the quad.
    quads_.push_back(UiQuad{{Vector2(x0, y0), Vector2(x0, y1), Vector2(x1, y1), Vector2(x1, y0)},
                            color,
                            texture,
                            uv,
                            sprite});
}

void UiDrawList::Build(const std::vector<Canvas*>& canvases) {
    quads_.clear();
    for (Canvas* canvas : canvases) {
        const float scale = canvas->ScaleFactor();
        canvas->ForEachGraphic([&](const Graphic& graphic, const Rect& canvasRect) {
            graphic.AddQuads(*this, canvasRect, scale);
        });
    }
}

}  // namespace engine::ui
