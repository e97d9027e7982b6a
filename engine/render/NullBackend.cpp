/*
 * Stands in for drawing by remembering one colour per target. BeginFrame picks the target,
 * BeginCamera stores the sky's top colour of a clearing pass with it, and ReadPixels fills the
 * image with that colour, or with black if no pass cleared the target.
 */
#include "engine/render/NullBackend.h"

#include "engine/math/Mathf.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace engine {
namespace {

class NullTarget : public TargetResources {
public:
    Color cleared = Color::Black();
};

NullTarget& Resources(RenderTarget& target) {
    // Made on first use. The cast below is unchecked, so the target must not carry another
    // backend's resources.
    if (!target.Resources()) target.SetResources(std::make_unique<NullTarget>());
    return static_cast<NullTarget&>(*target.Resources());
}

std::uint8_t Channel(float value) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.
    return static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0f + 0.5f);
}

}  // namespace

void NullBackend::BeginFrame(RenderTarget* target, int width, int height) {
    (void)width;
    (void)height;
    target_ = target;
}

void NullBackend::BeginCamera(const CameraPass& pass) {
    if (target_ && pass.clearColor) Resources(*target_).cleared = pass.skyTop;
}

void NullBackend::ReadPixels(RenderTarget& target, Image& out) {
    const Color c = Resources(target).cleared;
    out.Resize(target.Width(), target.Height());
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = Channel(c.r);
        out.rgba[i + 1] = Channel(c.g);
        out.rgba[i + 2] = Channel(c.b);
        out.rgba[i + 3] = Channel(c.a);
    }
}

}  // namespace engine
