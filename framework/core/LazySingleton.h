#pragma once

#include "engine/scene/SceneObject.h"
#include "framework/core/Singleton.h"

namespace Kelvo::Base {

/// Like Singleton, but the first read with no T anywhere makes one on a new object named after
/// the class.
template <class T>
class LazySingleton : public engine::Component {
public:
    static T* Instance();

    void OnCreate() final {
        if (detail::ClaimOrLeave(_instance, static_cast<T*>(this))) OnAwake();
    }

protected:
    LazySingleton() = default;
    virtual void OnAwake() {}

private:
    static inline engine::Ref<T> _instance;
};

template <class T>
T* LazySingleton<T>::Instance() {
    if (detail::IsPresent(_instance.Get())) return _instance.Get();
    std::vector<T*> found = detail::FindActive<T>();
    if (!found.empty()) {
        _instance = found.front();
        return found.front();
    }
    engine::SceneObject& object = engine::SceneObject::Create(detail::SimpleClassName(typeid(T)));
    T& added = object.Add<T>();
    _instance = &added;
    engine::Engine::Current().Scenes().MarkSurvive(object);
    return &added;
}

}  // namespace Kelvo::Base
