#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class RenderTarget;
class Texture;
struct Image;

/// Floats per drawn instance: the model matrix, column-major, then the colour.
inline constexpr int kInstanceFloats = 20;

/// What every draw of one camera shares.
struct CameraPass {
    Matrix4x4 viewProjection;
    /// The direction the main light shines in, normalised.
    Vector3 lightDirection;
    Color lightColor;
    Color ambientColor;
    /// The sky: the top of the picture, fading to the bottom colour at the bottom.
    Color skyTop;
    Color skyBottom;
    /// False for a camera after the first: only depth is cleared.
    bool clearColor = true;
    /// The camera's right and up in world space: billboards lie along them.
    Vector3 cameraRight = Vector3::Right();
    Vector3 cameraUp = Vector3::Up();
    Vector3 cameraPosition;
    /// Linear fog over lit and unlit surfaces by their distance from the camera: none before
    /// fogStart, all fogColor from fogEnd on.
    bool fog = false;
    Color fogColor;
    float fogStart = 0;
    float fogEnd = 1;
};

/// Instances of one mesh with one shader and texture, drawn in one call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    /// Sampled and multiplied by the colour (repeating for meshes, clamped for sprites); null
    /// samples white.
    const Texture* texture = nullptr;
    const float* instances = nullptr;
    int instanceCount = 0;
    /// The mesh is closed and seen from outside only: its back faces need not be drawn.
    bool cullBackFaces = false;
};

/// Floats per debug line vertex: position, then colour.
inline constexpr int kLineVertexFloats = 7;

/// Floats per particle instance: world position, size, rotation (degrees), then the colour.
inline constexpr int kParticleFloats = 9;

/// Floats per screen-space vertex: pixel position, uv (v down from the top), the colour, then
/// how it is filled: kScreenPlain, kScreenGlyph or kScreenTextured.
inline constexpr int kScreenVertexFloats = 9;
/// Just the colour.
inline constexpr float kScreenPlain = 0;
/// The colour with the glyph atlas as its alpha.
inline constexpr float kScreenGlyph = 1;
/// The colour times its run's texture.
inline constexpr float kScreenTextured = 2;

/// Consecutive screen vertices whose textured ones sample one texture; plain and glyph
/// vertices may be in any run.
struct ScreenRun {
    int firstVertex = 0;
    int vertexCount = 0;
    /// Null samples white.
    const Texture* texture = nullptr;
};

/// Floats per world-space glyph vertex: world position, atlas uv (v down from the top), then
/// the colour.
inline constexpr int kWorldTextVertexFloats = 9;

/// A one-channel coverage image, rows top first.
struct AlphaImage {
    int width = 0;
    int height = 0;
    const std::uint8_t* alpha = nullptr;
};

/// A backend's own resources for a render target.
class TargetResources {
public:
    virtual ~TargetResources() = default;
};

/// Where drawing goes: the GPU, or nowhere (headless).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;

    /// Starts drawing into `target`, or the screen (the window's drawable) when it is null.
    virtual void BeginFrame(RenderTarget* target, int width, int height) = 0;
    virtual void BeginCamera(const CameraPass& pass) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    /// Line segments in world space, two vertices each, over what the camera drew.
    virtual void DrawLines(const float* vertices, int vertexCount, bool depthTest) {
        (void)vertices;
        (void)vertexCount;
        (void)depthTest;
    }
    /// Camera-facing quads in the current camera, blended, depth-tested but not written.
    virtual void DrawParticles(const float* instances, int count, bool round) {
        (void)instances;
        (void)count;
        (void)round;
    }
    /// Triangles in screen pixels (origin bottom-left) over everything the cameras drew, in
    /// order, run by run, with `atlas` as the glyph texture (uploaded on the first call that
    /// names it). The runs cover the vertices in order; an empty list draws them all as one run.
    virtual void DrawScreen(const float* vertices, int vertexCount, int screenWidth,
                            int screenHeight, const AlphaImage& atlas,
                            std::span<const ScreenRun> runs) {
        (void)vertices;
        (void)vertexCount;
        (void)screenWidth;
        (void)screenHeight;
        (void)atlas;
        (void)runs;
    }
    /// Triangles of glyphs in world space in the current camera: the atlas's coverage times the
    /// vertex colour, blended, depth-tested but not written. The atlas is the UI's glyph
    /// texture, uploaded on the first call that names it.
    virtual void DrawWorldText(const float* vertices, int vertexCount, const AlphaImage& atlas) {
        (void)vertices;
        (void)vertexCount;
        (void)atlas;
    }
    virtual void EndFrame() = 0;
    /// Waits until everything issued has been drawn.
    virtual void Finish() {}
    /// Copies the target's colour into `out`.
    virtual void ReadPixels(RenderTarget& target, Image& out) = 0;
};

}  // namespace engine
