/*
 * Maps the names used in data to C++ classes and methods through plain function pointers, so
 * callers can create or call them without knowing the type. The macros run registration during
 * static initialisation, which stores a factory for a class or a BindableMethod for a method. The
 * templates in detail work out at compile time which argument kind a method takes, how an object
 * leads to its target and how a stored variant becomes the real parameter. At run time findTarget
 * has to pick the object first, because call casts to the method's class without a check.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/events/DataBinding.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Asset;

/// The classes data may name: components, assets, and bindable methods ("Class.Method").
/// Each class registers itself with one line beside it (see the RB_REGISTER_* macros).
class TypeRegistry {
public:
    struct ComponentClass {
        std::string name;
        std::type_index type;
        Component& (*addBlank)(SceneObject& owner);
    };
    struct AssetClass {
        std::string name;
        std::type_index type;
        std::unique_ptr<Asset> (*create)();
    };

    static TypeRegistry& Instance();

    template <class T>
    bool RegisterComponent(std::string name);
    template <class T>
    bool RegisterAsset(std::string name);
    bool RegisterMethod(BindableMethod method);

    const ComponentClass* FindComponent(std::string_view name) const;
    const AssetClass* FindAsset(std::string_view name) const;
    const BindableMethod* FindMethod(std::string_view name) const;
    /// The registered name of a component or asset class; empty when it is not registered.
    std::string_view NameOf(std::type_index type) const;

private:
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, ComponentClass, std::less<>> components_;
    std::map<std::string, AssetClass, std::less<>> assets_;
    std::map<std::string, std::unique_ptr<BindableMethod>, std::less<>> methods_;
    // Shared by components and assets, and keyed by type for the way back from an object to its
    // data name.
    std::map<std::type_index, std::string> names_;
};

template <class T>
bool TypeRegistry::RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    // emplace never overwrites: registering one class as "A" and then "B" makes both findable, yet
    // NameOf keeps returning "A".
    names_.emplace(std::type_index(typeid(T)), name);
    components_.emplace(name, ComponentClass{name, std::type_index(typeid(T)),
                                             [](SceneObject& owner) -> Component& {
                                                 return ComponentTypeOf<T>().addBlank(owner);
                                             }});
    return true;
}

template <class T>
bool TypeRegistry::RegisterAsset(std::string name) {
    names_.emplace(std::type_index(typeid(T)), name);
    assets_.emplace(name,
                    AssetClass{name, std::type_index(typeid(T)),
                               []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); }});
    return true;
}

namespace detail {

// For a component class, a scene object is asked for its component of class C, while any other
// object must itself be a C. Null means no match.
template <class C>
Object* FindComponentOf(Object& object) {
    if constexpr (std::is_base_of_v<Component, C>) {
        if (auto* scene = dynamic_cast<SceneObject*>(&object)) return scene->Get<C>();
        return dynamic_cast<C*>(&object);
    } else {
        return dynamic_cast<C*>(&object);
    }
}

template <class A>
constexpr BindingArgumentKind KindOf() {
    constexpr BindingArgumentKind kind = ValueKindOf<A>();
    static_assert(kind != BindingArgumentKind::None,
                  "bindable arguments: bool, int, float, string, enum, or a pointer to an object");
    return kind;
}

template <class A>
A ArgumentAs(const BindingArgument& argument) {
    using T = std::remove_cvref_t<A>;
    // bool comes first because std::is_integral_v<bool> is true: the integer branch would ask for
    // int while the variant holds bool, and std::get would throw std::bad_variant_access.
    if constexpr (std::is_same_v<T, bool>) {
        return std::get<bool>(argument);
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        return static_cast<T>(std::get<int>(argument));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(std::get<float>(argument));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        // A string_view result points into the argument's string, so it is valid only while that
        // argument lives.
        return T(std::get<std::string>(argument));
    } else {
        using Pointee = std::remove_pointer_t<T>;
        // The method receives null when the handle resolves to nothing or the object is of another
        // class.
        return dynamic_cast<Pointee*>(Object::Resolve(std::get<ObjectHandle>(argument)));
    }
}

template <class A>
constexpr auto EnumParser() {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_enum_v<T> && HasEnumNames<T>::value) {
        // Unary plus turns the captureless lambda into a plain function pointer, the same type as
        // the null in the other branch.
        return +[](std::string_view name, int& value) {
            for (const auto& entry : EnumNames<T>::values) {
                if (entry.name == name) {
                    value = static_cast<int>(entry.value);
                    return true;
                }
            }
            // An unknown name leaves value unchanged.
            return false;
        };
    } else {
        return static_cast<bool (*)(std::string_view, int&)>(nullptr);
    }
}

// Left undefined, so a method that returns a value, is const or takes two arguments fails to
// compile.
template <auto Method>
struct MethodTraits;
template <class C, void (C::*Method)()>
struct MethodTraits<Method> {
    using Class = C;
    static constexpr BindingArgumentKind kind = BindingArgumentKind::None;
    static constexpr bool (*enumValue)(std::string_view, int&) = nullptr;
    static const std::type_info* ArgumentType() { return nullptr; }
    static void Call(Object& target, const BindingArgument&) {
        (static_cast<C&>(target).*Method)();
    }
};
template <class C, class A, void (C::*Method)(A)>
struct MethodTraits<Method> {
    using Class = C;
    static constexpr BindingArgumentKind kind = KindOf<A>();
    static constexpr bool (*enumValue)(std::string_view, int&) = EnumParser<A>();
    static const std::type_info* ArgumentType() { return &typeid(std::remove_cvref_t<A>); }
    static void Call(Object& target, const BindingArgument& argument) {
        (static_cast<C&>(target).*Method)(ArgumentAs<A>(argument));
    }
};

}  // namespace detail

/// Registers a member function taking nothing or one bindable argument as "name".
template <auto Method>
bool RegisterBindableMethod(std::string name) {
    using Traits = detail::MethodTraits<Method>;
    return TypeRegistry::Instance().RegisterMethod(BindableMethod{
        std::move(name), Traits::kind, &detail::FindComponentOf<typename Traits::Class>,
        &Traits::Call, Traits::enumValue, Traits::ArgumentType()});
}

}  // namespace engine

#define RB_CONCAT_INNER(a, b) a##b
#define RB_CONCAT(a, b) RB_CONCAT_INNER(a, b)

/// Beside a component class: data names it `name`.
#define RB_REGISTER_COMPONENT(Class, name)                                  \
    [[maybe_unused]] static const bool RB_CONCAT(rbRegistered_, __LINE__) = \
        ::engine::TypeRegistry::Instance().RegisterComponent<Class>(name)
/// Beside an asset class: data names it `name`.
#define RB_REGISTER_ASSET(Class, name)                                      \
    [[maybe_unused]] static const bool RB_CONCAT(rbRegistered_, __LINE__) = \
        ::engine::TypeRegistry::Instance().RegisterAsset<Class>(name)
/// Beside a method that data may bind: `name` is "Class.Method".
#define RB_REGISTER_METHOD(method, name)                                    \
    [[maybe_unused]] static const bool RB_CONCAT(rbRegistered_, __LINE__) = \
        ::engine::RegisterBindableMethod<method>(name)
