#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Keeps a billboard parallel to the image plane: it faces the way the camera looks, not
/// towards the camera's position.
class FaceTheCam : public engine::Component {
public:
    // After the other late updates, so the camera has its final pose of the frame.
    static constexpr int TickOrder = 100;

    /// The scene's main camera, taken when the component begins.
    engine::Ref<engine::Camera> mainCamera;

    void Begin() override;
    void LateTick() override;
};

}  // namespace Kelvo::Rankbrawl
