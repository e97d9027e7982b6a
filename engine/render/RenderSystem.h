#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Renderer;
class RenderTarget;

/// What the last frame drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    /// Instances left out because their bounds lie outside the camera's view, counted once per
    /// camera.
    int culled = 0;
    std::int64_t triangles = 0;
    /// Debug lines drawn, counted once per camera.
    int lines = 0;
    /// Particles drawn, counted once per camera.
    int particles = 0;
    int uiQuads = 0;
    /// Glyph quads of world-space text, counted once per camera.
    int textQuads = 0;
};

/// The Render stage: each enabled camera, in depth order, draws every drawn renderer on a
/// layer of its culling mask whose bounds reach into its view (a renderer without bounds is
/// always drawn). Meshes draw first, instances of one mesh, shader and texture in one call;
/// sprites and world text after them, blended, by sorting layer, then order, then far to near
/// (a run of texts in that order goes in one call). A skinned renderer gives one instance per
/// part, batched with every other instance of its mesh, shader and texture. Closed meshes drawn
/// opaque skip their back faces (a mirrored instance, scaled negatively, draws both sides).
/// Particles of the particle renderers follow, blended, as camera-facing quads, far to near
/// across all of them; debug lines after them, then they age by the frame's game time. The UI's
/// draw list goes over everything, once, after the last camera. The scene's RenderSettings
/// give the fog.
/// The backend is the null one until the window sets another.
class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Render() override;
    /// Draws just `cameras`, in the order given, into `target` now, outside the frame: the first
    /// clears colour and depth, later ones depth only. No UI, and debug lines are not aged.
    /// Each camera's projection follows its own target size (Camera::SetTargetSize). Leaves
    /// LastFrame() and Target() as they were.
    void RenderCameras(const std::vector<Camera*>& cameras, RenderTarget& target);

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() { return *backend_; }
    /// Draws into `target` instead of the screen; nullptr is the screen again. Not owned.
    void SetTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* Target() const { return target_; }
    const RenderStats& LastFrame() const { return stats_; }

private:
    /// One instance to draw, in collection order; its matrix and colour are in instances_ at
    /// the same place.
    struct Item {
        const Mesh* mesh;
        const Renderer* renderer;
        const Texture* texture;
        ShaderKind shader;
        bool sprite;
        bool text;
        bool cullBackFaces;
    };
    /// What an item sorts by, with the item: major first, then the upper half of minor; the
    /// lower half of minor is the item's place in the collection, which orders the rest.
    struct SortKey {
        std::uint64_t major;
        std::uint64_t minor;
    };
    void DrawCamera(const Camera& camera, bool first);
    void CollectItems(const Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProjection);
    /// Sorts the items into order_: meshes by shader, texture and mesh, then sprites and text.
    void SortItems();
    static void SortKeys(std::vector<SortKey>& keys, std::vector<SortKey>& scratch);
    /// Draws order_[begin, end), one mesh, shader and texture.
    void Flush(std::size_t begin, std::size_t end);
    void FlushText(std::size_t begin, std::size_t end);
    void DrawDebugLines();
    void DrawParticles(const Camera& camera);
    void DrawUi();
    /// The texture a UI image names; nullptr (logged once per path) when it cannot be loaded.
    const Texture* SpriteTexture(std::string_view path);

    std::unique_ptr<RenderBackend> backend_;
    RenderTarget* target_ = nullptr;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    /// Per item: kInstanceFloats, its model matrix then its colour.
    std::vector<float> instances_;
    std::vector<SortKey> opaqueKeys_;
    std::vector<SortKey> spriteKeys_;
    std::vector<SortKey> keyScratch_;
    /// The distinct textures the items draw with, in address order: a texture's place is its
    /// rank in the sort.
    std::vector<const Texture*> textures_;
    /// The items' places, in drawing order.
    std::vector<std::uint32_t> order_;
    std::vector<float> instanceData_;
    std::vector<float> lineData_;
    std::vector<float> particleData_;
    /// Per particle of this camera: its sort key (see DrawParticles) and whether it is round.
    std::vector<std::uint64_t> particleOrder_;
    std::vector<std::uint8_t> particleRound_;
    std::vector<std::uint64_t> particleScratch_;
    std::vector<float> particleSorted_;
    std::vector<float> screenData_;
    std::vector<ScreenRun> screenRuns_;
    std::map<std::string, const Texture*, std::less<>> spriteTextures_;
    std::vector<float> textData_;
};

}  // namespace engine
