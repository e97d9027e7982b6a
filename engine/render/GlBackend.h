#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/GlStreamBuffer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

/// Draws with OpenGL 3.3 core or OpenGL ES 3.0 in the context current when it is made (the
/// window's). One shader source serves both, its version line swapped in.
class GlBackend : public RenderBackend {
public:
    /// Throws std::runtime_error when the shaders do not build.
    explicit GlBackend(bool es);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    const char* Name() const override { return es_ ? "gles3" : "gl33"; }
    void BeginFrame(RenderTarget* target, int width, int height) override;
    void BeginCamera(const CameraPass& pass) override;
    void Draw(const DrawBatch& batch) override;
    void DrawLines(const float* vertices, int vertexCount, bool depthTest) override;
    void DrawParticles(const float* instances, int count, bool round) override;
    void DrawScreen(const float* vertices, int vertexCount, int screenWidth, int screenHeight,
                    const AlphaImage& atlas, std::span<const ScreenRun> runs) override;
    void DrawWorldText(const float* vertices, int vertexCount, const AlphaImage& atlas) override;
    void EndFrame() override;
    void Finish() override;
    void ReadPixels(RenderTarget& target, Image& out) override;

    /// GPU meshes kept; one is dropped after this many frames unused.
    std::size_t CachedMeshCount() const { return meshes_.size(); }
    static constexpr std::uint64_t kMeshIdleFrames = 300;

private:
    struct GpuMesh {
        unsigned vao = 0, vertices = 0, indices = 0;
        int indexCount = 0;
        std::uint64_t lastUsed = 0;
    };
    GpuMesh& Upload(const Mesh& mesh);
    void DropIdleMeshes();
    void LimitFramesInFlight();
    void SetCulling(bool cull);
    void SetUpParticles();
    void SetUpScreen();
    void SetUpTextures();
    /// The GPU copy of a texture (white for null), uploaded on first use and kept.
    unsigned TextureFor(const Texture* texture);
    void SetUpWorldText();
    /// Binds the glyph texture to unit 0, uploading `atlas` when it is new.
    void BindAtlas(const AlphaImage& atlas);

    bool es_;
    /// Every instance and vertex a frame draws goes through it.
    GlStreamBuffer stream_;
    unsigned skyProgram_ = 0, skyVao_ = 0;
    unsigned lineProgram_ = 0, lineVao_ = 0;
    int uLineViewProjection_ = -1;
    unsigned particleProgram_ = 0, particleVao_ = 0, particleQuad_ = 0;
    int uParticleViewProjection_ = -1, uParticleRight_ = -1, uParticleUp_ = -1,
        uParticleRound_ = -1;
    unsigned screenProgram_ = 0, screenVao_ = 0, atlasTexture_ = 0;
    int uScreenSize_ = -1, uAtlas_ = -1;
    const std::uint8_t* uploadedAtlas_ = nullptr;
    unsigned worldTextProgram_ = 0, worldTextVao_ = 0;
    int uWorldTextViewProjection_ = -1, uWorldTextAtlas_ = -1;
    Vector3 cameraRight_, cameraUp_;
    Matrix4x4 viewProjection_;
    int uSkyTop_ = -1, uSkyBottom_ = -1;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    // Textures live as long as the process (see Texture), so their address is a safe key.
    std::unordered_map<const Texture*, unsigned> textures_;
    unsigned repeatSampler_ = 0, clampSampler_ = 0;
    int uScreenTexture_ = -1;
    /// The surface program in its variants: with or without a texture, with or without fog.
    struct SurfaceProgram {
        unsigned program = 0;
        int uViewProjection = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1, uLit = -1,
            uFogColor = -1, uFogRange = -1, uCameraPosition = -1;
    };
    static constexpr int kTextured = 1, kFogged = 2, kSurfaceVariants = 4;
    SurfaceProgram surfaces_[kSurfaceVariants];
    bool fog_ = false;
    std::uint64_t frame_ = 0;
    /// Frames that may be queued for the GPU at once; see LimitFramesInFlight.
    static constexpr std::size_t kFramesInFlight = 2;
    static constexpr std::uint64_t kFenceTimeoutNs = 1'000'000'000;
    /// The fences (GLsync) of the last frames, oldest at nextFence_.
    std::array<void*, kFramesInFlight> fences_{};
    std::size_t nextFence_ = 0;
    bool blending_ = false;
    bool culling_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
