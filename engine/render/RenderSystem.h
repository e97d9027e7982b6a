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
/// layer of its culling mask. Meshes draw first, instances of one mesh, shader and texture in
/// one call; sprites and world text after them, blended, by sorting layer, then order, then far
/// to near (a run of texts in that order goes in one call). A skinned renderer gives one instance
/// per part, batched with every other instance of its mesh, shader and texture.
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
    struct Item {
        const Mesh* mesh;
        const Renderer* renderer;
        Matrix4x4 localToWorld;
        Color color;
        ShaderKind shader;
        const Texture* texture;
        bool sprite;
        bool text;
        int layer;
        int order;
        float depth;
        /// Place in the collection: breaks ties so that equal items keep their enable order.
        std::size_t sequence;
    };
    void DrawCamera(const Camera& camera, bool first);
    void CollectItems(const Camera& camera, const Matrix4x4& view);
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
