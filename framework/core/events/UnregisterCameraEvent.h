#pragma once

#include "engine/camerarig/VirtualCamera.h"
#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Removes the camera from the camera system.
struct UnregisterCameraEvent : IEvent {
    engine::Ref<engine::VirtualCamera> camera;

    UnregisterCameraEvent() = default;
    explicit UnregisterCameraEvent(engine::Ref<engine::VirtualCamera> camera) : camera(camera) {}

    void Fields(engine::FieldVisitor& v) { v.Field("camera", camera); }
};

}  // namespace Kelvo::Events
