#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"

namespace engine {

namespace detail {

// One distinct object per bound method or function; its address is the method's identity.
// Comparing thunk or function addresses is not enough: identical-code folding can merge them.
// The tag is deliberately not const: linkers may fold identical read-only data, never writable.
template <auto Method>
inline char kMethodTag = 0;

}  // namespace detail

template <class Signature>
class Delegate;

/// A weak binding of an Object and one of its methods, or of a free function. Holds the target
/// by handle, so it never keeps the target alive and never calls a destroyed one. Two delegates
/// are equal when they bind the same target and the same method. Trivially copyable, no heap.
template <class R, class... Args>
class Delegate<R(Args...)> {
    static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>,
                  "a delegate's result must be void or default-constructible: a call that "
                  "cannot reach its target returns R{}");

public:
    Delegate() = default;

    /// Binds a method of the object; C may be const for const methods. A null target gives an
    /// empty delegate.
    template <auto Method, class C>
    static Delegate Bind(C* target) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>,
                      "Bind takes a member function; use FromFunction for free functions");
        static_assert(std::is_base_of_v<Object, std::remove_const_t<C>>,
                      "a delegate's target must derive from engine::Object");
        static_assert(std::is_invocable_r_v<R, decltype(Method), C*, Args...>,
                      "the method cannot be called on this target with the delegate's signature "
                      "(a non-const method needs a non-const target)");
        if (target == nullptr) return {};
        Delegate delegate;
        delegate.target_ = static_cast<const Object*>(target)->Handle();
        delegate.thunk_ = &CallMethod<Method, C>;
        delegate.tag_ = &detail::kMethodTag<Method>;
        return delegate;
    }

    template <auto Function>
    static Delegate FromFunction() {
        static_assert(std::is_invocable_r_v<R, decltype(Function), Args...>,
                      "the function cannot be called with the delegate's signature");
        Delegate delegate;
        delegate.thunk_ = &CallFunction<Function>;
        delegate.tag_ = &detail::kMethodTag<Function>;
        return delegate;
    }

    /// Bound to a live target, or to a free function. False when empty.
    bool IsAlive() const {
        if (thunk_ == nullptr) return false;
        return !HasTarget() || Object::IsAlive(target_);
    }

    /// Calls the method if its target is alive. When the delegate is empty or its target has
    /// been destroyed nothing is called and a non-void delegate returns R{}.
    R Invoke(Args... args) const {
        if (thunk_ == nullptr) return R();
        Object* object = nullptr;
        if (HasTarget()) {
            object = Object::Resolve(target_);
            if (object == nullptr) return R();
        }
        return thunk_(object, std::forward<Args>(args)...);
    }

    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

    /// The live target; nullptr when it is gone, for free functions and for empty delegates.
    Object* Target() const { return Object::Resolve(target_); }
    /// The target's handle even after it is gone; empty for free functions.
    ObjectHandle TargetHandle() const { return target_; }

    explicit operator bool() const { return thunk_ != nullptr; }

    bool operator==(const Delegate& other) const {
        return tag_ == other.tag_ && target_ == other.target_;
    }

private:
    using Thunk = R (*)(Object*, Args...);

    // Bound delegates always carry a real handle (generation 0 never names an object).
    bool HasTarget() const { return target_.generation != 0; }

    template <auto Method, class C>
    static R CallMethod(Object* object, Args... args) {
        C* target = static_cast<C*>(object);
        if constexpr (std::is_void_v<R>) {
            std::invoke(Method, target, std::forward<Args>(args)...);
        } else {
            return std::invoke(Method, target, std::forward<Args>(args)...);
        }
    }

    template <auto Function>
    static R CallFunction(Object*, Args... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(Function, std::forward<Args>(args)...);
        } else {
            return std::invoke(Function, std::forward<Args>(args)...);
        }
    }

    ObjectHandle target_;
    Thunk thunk_ = nullptr;
    const void* tag_ = nullptr;
};

}  // namespace engine
