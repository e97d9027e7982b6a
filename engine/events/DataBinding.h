#pragma once

#include <string>
#include <string_view>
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
};

/// One listener bound in data: a method called on a target with a stored argument.
struct DataBinding {
    ObjectHandle target;
    const BindableMethod* method = nullptr;
    BindingArgument argument;

    void Call() const {
        if (Object* object = Object::Resolve(target)) method->call(*object, argument);
    }
};

}  // namespace engine
