#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

/// Draws nothing: for headless runs. A target read back holds the first camera's sky colour
/// (its top colour, flat), so that everything around drawing still works.
class NullBackend : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame(RenderTarget* target, int width, int height) override;
    void BeginCamera(const CameraPass& pass) override;
    void Draw(const DrawBatch& batch) override { (void)batch; }
    void EndFrame() override { target_ = nullptr; }
    void ReadPixels(RenderTarget& target, Image& out) override;

private:
    RenderTarget* target_ = nullptr;
};

}  // namespace engine
