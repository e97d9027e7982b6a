#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class RenderTarget;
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
};

/// Instances of one mesh with one shader, drawn in one call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    const float* instances = nullptr;
    int instanceCount = 0;
};

/// Floats per debug line vertex: position, then colour.
inline constexpr int kLineVertexFloats = 7;

/// Floats per particle instance: world position, size, rotation (degrees), then the colour.
inline constexpr int kParticleFloats = 9;

/// Floats per screen-space vertex: pixel position, uv (v down from the top), the colour, then
/// 1 to sample the glyph atlas as alpha or 0 for plain colour.
inline constexpr int kScreenVertexFloats = 9;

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
    /// Triangles in screen pixels (origin bottom-left) over everything the cameras drew, with
    /// `atlas` as the glyph texture. The atlas is uploaded on the first call that names it.
    virtual void DrawScreen(const float* vertices, int vertexCount, int screenWidth,
                            int screenHeight, const AlphaImage& atlas) {
        (void)vertices;
        (void)vertexCount;
        (void)screenWidth;
        (void)screenHeight;
        (void)atlas;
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
