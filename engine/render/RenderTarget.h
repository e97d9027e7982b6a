#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class RenderSystem;

/// An offscreen picture the cameras draw into: RGBA8 colour and 24-bit depth. Set it on the
/// render system (SetTarget); a backend makes its resources on first use. Destroy it before the
/// window whose context it was drawn with.
class RenderTarget {
public:
    /// Throws std::invalid_argument unless both sides are 1..8192 pixels.
    RenderTarget(int width, int height);
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Copies what was drawn last into `out` through the current engine's renderer.
    void ReadPixels(Image& out);
    /// ReadPixels, then writes it as a PNG; false (logged) when the file cannot be written.
    bool WritePng(const std::string& path);

    /// The backend's resources, kept here so that they go with the target.
    TargetResources* Resources() const { return resources_.get(); }
    void SetResources(std::unique_ptr<TargetResources> resources) {
        resources_ = std::move(resources);
    }

private:
    int width_;
    int height_;
    std::unique_ptr<TargetResources> resources_;
};

}  // namespace engine
