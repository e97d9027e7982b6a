#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Mesh;

/// One piece of what a renderer draws: a mesh at a world matrix, with one of its material slots.
struct DrawnPart {
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld;
    std::size_t materialSlot = 0;
    /// Where the piece lies in its own space (before localToWorld), when `bounded`; a piece
    /// whose place is not known is drawn wherever the camera looks.
    Bounds localBounds;
    bool bounded = false;
};

/// Something the cameras draw. `materials` are shared assets; GetMaterial() gives this
/// renderer its own copy of one, made on first use, so that changing it changes only this one.
class Renderer : public Component {
public:
    bool enabled = true;
    std::vector<Ref<Material>> materials;
    /// Sprites draw in the order of their layer (see SortingLayers), then of sortingOrder.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The shared material in slot 0, or nullptr.
    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    /// This renderer's own copy of the material in `slot` (of Material::Default() for an empty
    /// slot), made on first call.
    Material& GetMaterial(std::size_t slot = 0);
    /// What `slot` draws with: the own copy if there is one, else the shared asset, else the
    /// default.
    const Material& DrawnMaterial(std::size_t slot = 0) const;

    /// The mesh drawn, in the object's local space; nullptr draws nothing.
    virtual const Mesh* DrawnMesh() const = 0;
    /// True for sprites: blended, drawn after the meshes in sorting order.
    virtual bool IsSprite() const { return false; }
    /// True for text: drawn as glyph quads with the sprites' order rules (IsSprite() too).
    virtual bool IsText() const { return false; }
    /// Multiplies the material's colour where it is drawn (a sprite's or a text's own colour).
    virtual Color TintColor() const { return Color::White(); }
    /// Whether there is anything to draw; by default a mesh.
    virtual bool HasContent() const { return DrawnMesh() != nullptr; }
    /// Where the content lies in the object's local space; false when that is not known.
    virtual bool TryGetLocalBounds(Bounds& bounds) const {
        (void)bounds;
        return false;
    }
    /// How many pieces it draws at most: one, or a skinned renderer's parts.
    virtual std::size_t PartCount() const { return 1; }
    /// Piece `index` as it is drawn this frame; false when it is not drawn. By default, for
    /// index 0: DrawnMesh() at the object's world matrix, slot 0, with TryGetLocalBounds.
    virtual bool TryGetDrawnPart(std::size_t index, DrawnPart& part) const;
    /// Asks for the memory that drawing this renderer reads, some renderers before it is drawn
    /// (a hint: nothing changes). Step 0 is what the renderer points to; step 1, a few
    /// renderers later, what that points to. By default the object, then its transform.
    virtual void PrefetchForDraw(int step) const;
    /// Enabled, active, with content.
    bool IsDrawn() const;
    /// Index of sortingLayerName in SortingLayers(); 0 for a name not there.
    int SortingLayerIndex() const;

    /// Every enabled renderer, in the order they were enabled. Enabling and disabling one cost
    /// O(1) amortised; the list is valid until the next renderer is enabled or disabled.
    static const std::vector<Renderer*>& AllRenderers();
    /// The sorting layers, back to front; {"Default"} until set.
    static const std::vector<std::string>& SortingLayers();
    static void SetSortingLayers(std::vector<std::string> names);

private:
    static constexpr std::size_t kNotLive = ~std::size_t{0};
    /// Drops the disabled renderers' slots from the live list, keeping the order.
    static void CloseLiveHoles();

    std::vector<std::unique_ptr<Material>> ownMaterials_;
    /// This renderer's slot in the live list; kNotLive while disabled.
    std::size_t liveIndex_ = kNotLive;
};

}  // namespace engine
