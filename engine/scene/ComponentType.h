#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;
class SceneObject;

/// The hooks a component class overrides; only those put it on the engine's hook lists.
enum HookMask : std::uint32_t {
    kHookBegin = 1u << 0,
    kHookTick = 1u << 1,
    kHookLateTick = 1u << 2,
    kHookPhysicsTick = 1u << 3,
    kHookPause = 1u << 4,
    kHookQuit = 1u << 5,
};

/// What the engine knows of a component class: made once per class at its first Add.
struct ComponentType {
    const std::type_info& info;
    std::uint32_t hooks;
    /// Tick order of the class: lower runs first; ties run in creation order.
    int tickOrder;
    /// Adds a blank component of this class to an object, without running its hooks.
    Component& (*addBlank)(SceneObject& owner);
};

namespace detail {

// A class overrides a hook when the hook's member pointer names a class below Component.
// Hooks must therefore be overridden as public members.
template <class T>
constexpr std::uint32_t DetectHooks() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Begin), void (Component::*)()>) mask |= kHookBegin;
    if constexpr (!std::is_same_v<decltype(&T::Tick), void (Component::*)()>) mask |= kHookTick;
    if constexpr (!std::is_same_v<decltype(&T::LateTick), void (Component::*)()>)
        mask |= kHookLateTick;
    if constexpr (!std::is_same_v<decltype(&T::PhysicsTick), void (Component::*)()>)
        mask |= kHookPhysicsTick;
    if constexpr (!std::is_same_v<decltype(&T::OnPause), void (Component::*)(bool)>)
        mask |= kHookPause;
    if constexpr (!std::is_same_v<decltype(&T::OnQuit), void (Component::*)()>) mask |= kHookQuit;
    return mask;
}

}  // namespace detail
}  // namespace engine
