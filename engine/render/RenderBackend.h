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
    virtual void EndFrame() = 0;
    /// Waits until everything issued has been drawn.
    virtual void Finish() {}
    /// Copies the target's colour into `out`.
    virtual void ReadPixels(RenderTarget& target, Image& out) = 0;
};

}  // namespace engine
