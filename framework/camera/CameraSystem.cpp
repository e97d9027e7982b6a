/*
 * Selects a camera by switching objects on and off: BlendTo leaves the chosen one active among the
 * registered cameras, and the brain moves the view there. CutTo does the same, then makes the
 * brain update and drops the blend. The overloads taking a name look the camera up first, so an
 * unknown name logs a warning and changes nothing.
 */
#include "framework/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/CameraRigSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Base {

RB_REGISTER_COMPONENT(Kelvo::Base::CameraSystem, "CameraSystem");
// The cast picks the overload that takes a name, as BlendTo and CutTo each have two.
RB_REGISTER_METHOD(static_cast<void (CameraSystem::*)(std::string_view)>(&CameraSystem::BlendTo),
                   "CameraSystem.BlendTo");
RB_REGISTER_METHOD(static_cast<void (CameraSystem::*)(std::string_view)>(&CameraSystem::CutTo),
                   "CameraSystem.CutTo");
RB_REGISTER_METHOD(&CameraSystem::RegisterCamera, "CameraSystem.RegisterCamera");
RB_REGISTER_METHOD(&CameraSystem::UnRegisterCamera, "CameraSystem.UnRegisterCamera");

void CameraSystem::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("cameras", cameras);
}

void CameraSystem::OnCreate() {
    // The list is rebuilt from the direct children, replacing whatever the visited field held; the
    // first camera in child order becomes the starting shot.
    cameras.clear();
    engine::SceneObject& owner = Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        if (auto* camera = owner.Child(i).Get<engine::VirtualCamera>())
            cameras.emplace_back(camera);
    }
    if (!cameras.empty()) CutTo(cameras.front().Get());
}

engine::VirtualCamera* CameraSystem::GetCamera(std::string_view name) {
    for (const auto& camera : cameras) {
        if (camera && camera->Owner().Name() == name) return camera.Get();
    }
    engine::Log::Warning("No camera with the name " + std::string(name));
    return nullptr;
}

void CameraSystem::BlendTo(engine::VirtualCamera* camera) {
    if (!camera) return;
    // Entries are compared by camera, so one registered twice stays active at both entries. A
    // camera outside the list is not activated here, while the registered ones are all switched
    // off.
    for (const auto& entry : cameras) {
        // A camera destroyed without being unregistered is skipped, not dereferenced.
        if (entry) entry->Owner().SetActive(entry.Get() == camera);
    }
}

void CameraSystem::BlendTo(std::string_view name) {
    BlendTo(GetCamera(name));
}

void CameraSystem::CutTo(engine::VirtualCamera* camera) {
    if (!camera) return;
    BlendTo(camera);
    engine::SceneObject& object = camera->Owner();
    // Switching off and on makes the camera go through activation again even if it was already
    // active.
    object.SetActive(false);
    object.SetActive(true);
    if (engine::CameraBrain* brain = engine::CameraBrain::FindBrainFor(*camera)) {
        // The update comes first so that the brain takes up the newly activated camera; clearing
        // afterwards removes the blend this may have started.
        brain->ManualUpdate();
        brain->ClearCurrentBlend();
    }
    camera->InvalidatePreviousState();
}

void CameraSystem::CutTo(std::string_view name) {
    if (engine::VirtualCamera* camera = GetCamera(name)) CutTo(camera);
}

void CameraSystem::StartTransition(const Kelvo::Events::CameraTransitionEvent& eventData) {
    // Any transition other than Blend is treated as a cut.
    if (eventData.transition != Kelvo::Events::CameraTransitionEvent::Transition::Blend) {
        CutTo(eventData.camera);
    } else {
        BlendTo(GetCamera(eventData.camera));
    }
}

void CameraSystem::RegisterCamera(engine::VirtualCamera* camera) {
    // Adding does not change which camera is active. A camera added twice needs two
    // UnRegisterCamera calls to leave the list.
    cameras.emplace_back(camera);
}

void CameraSystem::UnRegisterCamera(engine::VirtualCamera* camera) {
    auto found = std::find_if(cameras.begin(), cameras.end(),
                              [camera](const auto& entry) { return entry.Get() == camera; });
    if (found != cameras.end()) cameras.erase(found);
}

std::string CameraSystem::GetCurrentCameraName() const {
    const auto& brains = engine::Engine::Current().Service<engine::CameraRigSystem>().Brains();
    if (brains.empty()) return {};
    const engine::VirtualCamera* live = brains.front()->ActiveVirtualCamera();
    return live ? live->Owner().Name() : std::string();
}

}  // namespace Kelvo::Base
