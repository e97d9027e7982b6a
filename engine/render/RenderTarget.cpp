/*
 * Checks the size of an offscreen target and reads its picture back through the backend of the
 * current engine's RenderSystem, into an Image or on to a PNG.
 */
#include "engine/render/RenderTarget.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Resources() gives nullptr until SetResources() is called.
RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        throw std::invalid_argument("a render target is 1..8192 pixels a side, not " +
                                    std::to_string(width) + "x" + std::to_string(height));
    }
}

void RenderTarget::ReadPixels(Image& out) {
    Engine::Current().Service<RenderSystem>().Backend().ReadPixels(*this, out);
}

bool RenderTarget::WritePng(const std::string& path) {
    Image image;
    ReadPixels(image);
    return image.WritePng(path);
}

}  // namespace engine
