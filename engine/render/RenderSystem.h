#pragma once

#include <cstdint>
#include <memory>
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
/// layer of its culling mask. Meshes draw first, instances of one mesh and shader in one call;
/// sprites and world text after them, blended, by sorting layer, then order, then far to near
/// (a run of texts in that order goes in one call). A skinned renderer gives one instance per
/// part, batched with every other instance of its mesh and shader.
/// Particles of the particle renderers follow, blended, as camera-facing quads; debug lines
/// after them, then they age by the frame's game time. The UI's draw list goes over everything,
/// once, after the last camera.
/// The backend is the null one until the window sets another.
class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Render() override;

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

    std::unique_ptr<RenderBackend> backend_;
    RenderTarget* target_ = nullptr;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<float> instanceData_;
    std::vector<float> lineData_;
    std::vector<float> particleData_;
    std::vector<float> screenData_;
    std::vector<float> textData_;
};

}  // namespace engine
