#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
struct GlyphAtlas;
}  // namespace engine

namespace engine::ui {

class Canvas;

/// One textured, coloured quad of the UI.
struct UiQuad {
    /// Screen pixels (origin bottom-left, y up): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> corners;
    /// Multiplies the texture's colour (straight alpha).
    Color color;
    /// UiDrawList::kPlainTexture, kGlyphAtlasTexture or kSpriteTexture.
    int texture = 0;
    /// The texture's part, in 0..1 with (0, 0) the top-left of the texture and v going down:
    /// (uv.x, uv.y) belongs to the top-left corner, (uv.x + width, uv.y + height) to the
    /// bottom-right one.
    Rect uv{0, 0, 1, 1};
    /// For kSpriteTexture: the texture's path under the assets folder. Valid until the next
    /// build of the list.
    std::string_view sprite;
};

/// What the UI draws this frame, rebuilt by the UiSystem in the camera stage (after LateTick,
/// before Render) from every active canvas: canvases by increasing sortingOrder (then the order
/// they were enabled in), each in depth-first hierarchy order, an object before its children.
///
/// To draw it: after the scene, with depth test and writes off, alpha blending
/// (src alpha, one minus src alpha), an orthographic projection of 0..Screen::Width() by
/// 0..Screen::Height() with y up; draw Quads() in order. Texture kPlainTexture is a 1x1 white
/// texture (just the colour); kGlyphAtlasTexture is GlyphAtlas(), a one-channel coverage image
/// (sample it as alpha times the colour, rgb white); kSpriteTexture names a texture by path.
class UiDrawList {
public:
    static constexpr int kPlainTexture = 0;
    static constexpr int kGlyphAtlasTexture = 1;
    static constexpr int kSpriteTexture = 2;

    /// The list of the current engine's UI.
    static const UiDrawList& Current();

    const std::vector<UiQuad>& Quads() const { return quads_; }
    /// The glyph atlas the text quads sample; nullptr when no font could be loaded.
    static const GlyphAtlas* Atlas();

    void Clear() { quads_.clear(); }
    /// Adds an axis-aligned quad over a screen rect.
    void Add(const Rect& screenRect, Color color, int texture, Rect uv,
             std::string_view sprite = {});
    /// Clears the list and adds the quads of these canvases, in this order.
    void Build(const std::vector<Canvas*>& canvases);

private:
    std::vector<UiQuad> quads_;
};

}  // namespace engine::ui
