#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "engine/scene/Object.h"

namespace engine {

/// The argument data stores with a bound listener: none, or one plain value or object.
using BindingArgument = std::variant<std::monostate, bool, int, float, std::string, ObjectHandle>;

enum class BindingArgumentKind { None, Bool, Int, Float, String, Enum, Object };

/// A method that data may bind by its name "Class.Method". The data layer registers them.
struct BindableMethod {
    std::string name;
    BindingArgumentKind argument = BindingArgumentKind::None;
    /// The component of the method's class on an object, or nullptr.
    Object* (*findTarget)(Object& object) = nullptr;
    void (*call)(Object& target, const BindingArgument& argument) = nullptr;
    /// For an enum argument: its number from its name; false for an unknown name.
    bool (*enumValue)(std::string_view name, int& value) = nullptr;
    /// The argument's type without const or reference; nullptr for a method taking nothing.
    const std::type_info* argumentType = nullptr;
};

/// The kind of argument a value of type T makes: None for a type data cannot pass (vectors,
/// records...).
template <class T>
constexpr BindingArgumentKind ValueKindOf() {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return BindingArgumentKind::Bool;
    } else if constexpr (std::is_enum_v<V>) {
        return BindingArgumentKind::Enum;
    } else if constexpr (std::is_integral_v<V>) {
        return BindingArgumentKind::Int;
    } else if constexpr (std::is_floating_point_v<V>) {
        return BindingArgumentKind::Float;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        return BindingArgumentKind::String;
    } else if constexpr (std::is_pointer_v<V> &&
                         std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<V>>>) {
        return BindingArgumentKind::Object;
    } else {
        return BindingArgumentKind::None;
    }
}

/// A value as a bound method's argument; T must have a kind (ValueKindOf).
template <class T>
BindingArgument ToBindingArgument(const T& value) {
    constexpr BindingArgumentKind kind = ValueKindOf<T>();
    static_assert(kind != BindingArgumentKind::None, "data cannot pass this type");
    if constexpr (kind == BindingArgumentKind::Bool) {
        return value;
    } else if constexpr (kind == BindingArgumentKind::Enum || kind == BindingArgumentKind::Int) {
        return static_cast<int>(value);
    } else if constexpr (kind == BindingArgumentKind::Float) {
        return static_cast<float>(value);
    } else if constexpr (kind == BindingArgumentKind::String) {
        return std::string(value);
    } else {
        return value ? value->Handle() : ObjectHandle{};
    }
}

/// One listener bound in data: a method called on a target with a stored argument, or with the
/// value the event carries when the listener names none and its method takes that kind.
struct DataBinding {
    ObjectHandle target;
    const BindableMethod* method = nullptr;
    BindingArgument argument;
    bool passesValue = false;

    void Call() const { CallWith(argument); }
    void CallWith(const BindingArgument& value) const {
        if (Object* object = Object::Resolve(target)) method->call(*object, value);
    }
};

}  // namespace engine
