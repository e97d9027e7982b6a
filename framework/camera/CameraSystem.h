#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/camerarig/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "framework/core/events/CameraTransitionEvent.h"

namespace Kelvo::Base {

/// Decides which named virtual camera is live and whether the view blends or cuts to it. The
/// shots are virtual cameras on the system's direct children, named after the shot; the
/// camera brain does the blending and damping.
class CameraSystem : public engine::Component {
public:
    /// Never owned; may hold the same camera twice.
    std::vector<engine::Ref<engine::VirtualCamera>> cameras;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    /// The first registered camera whose object has this exact name; logs when there is none.
    engine::VirtualCamera* GetCamera(std::string_view name);
    void BlendTo(engine::VirtualCamera* camera);
    void BlendTo(std::string_view name);
    /// Jumps to the camera at once: no blend and no damping from where it was.
    void CutTo(engine::VirtualCamera* camera);
    void CutTo(std::string_view name);
    void StartTransition(const Kelvo::Events::CameraTransitionEvent& eventData);
    void RegisterCamera(engine::VirtualCamera* camera);
    /// Removes the first occurrence only.
    void UnRegisterCamera(engine::VirtualCamera* camera);
    /// The live virtual camera of the first active brain; empty when there is none.
    std::string GetCurrentCameraName() const;
};

}  // namespace Kelvo::Base
