#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Kelvo::Base {

namespace detail {

/// The qualified C++ name of a class ("Kelvo::Base::UiManager", "MainPanel").
std::string FullClassName(const std::type_info& type);
/// The class name without its namespaces (those inside template arguments stay).
std::string SimpleClassName(const std::type_info& type);
/// Logs the header line and one numbered line per candidate name.
void LogSeveralInstances(const std::vector<std::string>& names);
void LogNoInstance();

/// Alive and not on its way out at the end of this frame.
inline bool IsPresent(const engine::Component* component) {
    return component && !component->Owner().IsDestroying();
}

/// Components of class T on objects active in the loaded scenes, in hierarchy order.
template <class T>
std::vector<T*> FindActive() {
    std::vector<T*> found;
    for (T* component : engine::Engine::Current().Scenes().FindAll<T>()) {
        if (IsPresent(component)) found.push_back(component);
    }
    return found;
}

/// Claims the role in the creation hook: the first holder stays, later ones remove their own
/// object. True when `self` holds the role.
template <class T>
bool ClaimOrLeave(engine::Ref<T>& holder, T* self) {
    if (!IsPresent(holder.Get())) {
        holder = self;
        engine::Engine::Current().Scenes().MarkSurvive(self->Owner());
    }
    if (holder.Get() == self) return true;
    engine::Destroy(self->Owner());
    return false;
}

}  // namespace detail

/// The one component of class T, placed in a scene: the first created holds the role and
/// survives scene loads; any later T destroys its own object when it is created.
template <class T>
class Singleton : public engine::Component {
public:
    /// The holder, found in the loaded scenes when none is set yet; nullptr (logged) when there
    /// is no T.
    static T* Instance();

    /// Claims the role or leaves; subclasses put their creation work in OnAwake.
    void OnCreate() final {
        if (detail::ClaimOrLeave(instance, static_cast<T*>(this))) OnAwake();
    }

protected:
    Singleton() = default;
    /// Runs once, on the holder, from its creation hook. Overrides call the base.
    virtual void OnAwake() {}

private:
    static inline engine::Ref<T> instance;
};

template <class T>
T* Singleton<T>::Instance() {
    if (detail::IsPresent(instance.Get())) return instance.Get();
    std::vector<T*> found = detail::FindActive<T>();
    if (found.empty()) {
        detail::LogNoInstance();
        return nullptr;
    }
    if (found.size() > 1) {
        std::vector<std::string> names;
        names.reserve(found.size());
        for (T* component : found)
            names.push_back(component->Owner().Name());
        detail::LogSeveralInstances(names);
    }
    instance = found.front();
    engine::Engine::Current().Scenes().MarkSurvive(found.front()->Owner());
    return found.front();
}

}  // namespace Kelvo::Base
