#include "framework/camera/SimpleImpulseShakeManager.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kelvo::Base {

RB_REGISTER_COMPONENT(Kelvo::Base::SimpleImpulseShakeManager, "SimpleImpulseShakeManager");
RB_REGISTER_METHOD(&SimpleImpulseShakeManager::Shake, "SimpleImpulseShakeManager.Shake");

void SimpleImpulseShakeManager::OnAwake() {
    Singleton::OnAwake();
    camera = engine::Camera::Main();
    shakes.clear();
    for (engine::ImpulseSource* source :
         Owner().GetAllInChildren<engine::ImpulseSource>(/*includeInactive=*/true)) {
        // With two sources of one name the first in the hierarchy keeps it.
        shakes.emplace(source->Owner().Name(), source);
    }
}

void SimpleImpulseShakeManager::Shake(std::string_view key) {
    auto found = shakes.find(key);
    if (found == shakes.end() || !found->second) return;
    // A manager that woke before the camera existed picks it up now.
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Transform& view = camera->GetTransform();
    found->second->GenerateImpulseAt(view.Position(), -view.Up().Normalized());
}

}  // namespace Kelvo::Base
