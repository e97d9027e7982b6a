#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/camerarig/ImpulseSource.h"
#include "engine/render/Camera.h"
#include "framework/core/Singleton.h"

namespace Kelvo::Base {

/// Fires camera shakes by name: each shake is an impulse source on a descendant of the
/// manager, named after the shake, with its own shape, strength and duration.
class SimpleImpulseShakeManager : public Singleton<SimpleImpulseShakeManager> {
public:
    /// The scene's main camera, taken when the manager wakes.
    engine::Ref<engine::Camera> camera;
    /// Impulse sources by their object's name, gathered when the manager wakes.
    std::map<std::string, engine::Ref<engine::ImpulseSource>, std::less<>> shakes;

    /// Fires the source named exactly `key` at the camera, pushing along the camera's down
    /// direction; an unknown key does nothing.
    void Shake(std::string_view key);

protected:
    void OnAwake() override;
};

}  // namespace Kelvo::Base
