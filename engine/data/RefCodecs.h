#pragma once

// Data forms of references and events:
//   a reference to an asset:           "values/GameState"        (its path under assets/)
//   to an object or component inside:  "/Body/Weapon", ".", "./Arm", "../Shield"
//   to a template (its root component): {"template": "templates/soldiers/Archer"}
//   none:                              null
//   an event's listeners: [{"target": "/Panel/Start", "method": "MainPanel.StartGame",
//                           "argument": 1}, ...]; without "argument", a method taking the
//                           kind of value the event carries gets that value

#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/data/Asset.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/TypeRegistry.h"
#include "engine/events/Event.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"

namespace engine {

namespace detail {

std::string ClassName(const std::type_info& type);
/// Loads what a reference names. A file that is missing or out of bounds is the referring
/// file's fault, reported at the reference; problems inside the file are reported there.
Asset& LoadReferencedAsset(const std::string& path, ReadContext& context);
SceneObject& LoadReferencedTemplate(const std::string& path, ReadContext& context);
bool IsTreePath(std::string_view path);
std::string TreePathProblem(std::string_view path);
/// Reads a stored argument of the kind a bound method takes; object arguments are deferred.
void ReadBindingArgument(const nlohmann::json& json, const BindableMethod& method,
                         std::shared_ptr<DataBinding> binding, ReadContext& context);
nlohmann::json WriteBindingArgument(const DataBinding& binding, const WriteContext& context);
/// Reads the listeners of an event field; `add` receives each once its target is resolved.
/// A listener without "argument" whose method takes an `eventValue` (the type of the value the
/// event carries, or nullptr) gets the event's value.
void ReadBindings(const nlohmann::json& json, ReadContext& context,
                  const std::type_info* eventValue, std::function<void(const DataBinding&)> add);
nlohmann::json WriteBinding(const DataBinding& binding, const WriteContext& context);
DataBinding RemapBinding(const DataBinding& binding, const CloneMap& map);

}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& json, Ref<T>& value, ReadContext& context) {
        value = nullptr;
        if (json.is_null()) return;
        if constexpr (std::is_base_of_v<Asset, T>) {
            if (!json.is_string()) detail::Expected(json, context, "an asset path");
            T* typed =
                dynamic_cast<T*>(&detail::LoadReferencedAsset(json.get<std::string>(), context));
            if (!typed) {
                context.Fail("the asset '" + json.get<std::string>() + "' is not a " +
                             detail::ClassName(typeid(T)));
            }
            value = typed;
        } else {
            if (json.is_object() && json.size() == 1 && json.contains("template")) {
                const nlohmann::json& path = json["template"];
                if (!path.is_string()) detail::Expected(path, context, "a template path");
                SceneObject& root =
                    detail::LoadReferencedTemplate(path.get<std::string>(), context);
                value = Pick(root);
                if (!value) {
                    context.Fail("the template '" + path.get<std::string>() + "' has no " +
                                 detail::ClassName(typeid(T)) + " on its root");
                }
                return;
            }
            if (!json.is_string()) {
                detail::Expected(json, context, "a path inside the tree or {\"template\": path}");
            }
            const std::string path = json.get<std::string>();
            if (!detail::IsTreePath(path)) context.Fail(detail::TreePathProblem(path));
            context.Defer(path, [&value, path](Object& found) -> std::string {
                auto& object = static_cast<SceneObject&>(found);
                value = Pick(object);
                if (value) return {};
                return "'" + path + "' has no " + detail::ClassName(typeid(T));
            });
        }
    }

    static nlohmann::json Write(const Ref<T>& value, const WriteContext& context) {
        return context.Reference(value.Get());
    }

    static void Copy(Ref<T>& to, const Ref<T>& from, const CloneMap& map) { to = map.Remap(from); }

private:
    static T* Pick(SceneObject& object) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return &object;
        } else {
            return object.Get<T>();
        }
    }
};

template <class... Args>
struct FieldCodec<Event<Args...>> {
    static void Read(const nlohmann::json& json, Event<Args...>& value, ReadContext& context) {
        value.ClearDataListeners();
        detail::ReadBindings(
            json, context, Event<Args...>::ValueType(),
            [&value](const DataBinding& binding) { value.AddDataListener(binding); });
    }

    static nlohmann::json Write(const Event<Args...>& value, const WriteContext& context) {
        nlohmann::json out = nlohmann::json::array();
        value.ForEachDataBinding([&](const DataBinding& binding) {
            out.push_back(detail::WriteBinding(binding, context));
        });
        return out;
    }

    static void Copy(Event<Args...>& to, const Event<Args...>& from, const CloneMap& map) {
        to.ClearDataListeners();
        from.ForEachDataBinding([&](const DataBinding& binding) {
            to.AddDataListener(detail::RemapBinding(binding, map));
        });
    }
};

}  // namespace engine
