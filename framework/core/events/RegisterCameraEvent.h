#pragma once

#include "engine/camerarig/VirtualCamera.h"
#include "framework/core/IEvent.h"

namespace Kelvo::Events {

/// Adds the camera to the camera system.
struct RegisterCameraEvent : IEvent {
    engine::Ref<engine::VirtualCamera> camera;

    RegisterCameraEvent() = default;
    explicit RegisterCameraEvent(engine::Ref<engine::VirtualCamera> camera) : camera(camera) {}

    void Fields(engine::FieldVisitor& v) { v.Field("camera", camera); }
};

}  // namespace Kelvo::Events
