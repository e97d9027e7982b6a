#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// A weak handle into the object table: a slot index and the generation the slot had when the
/// object took it. Reads as dead once the object is destroyed, also after the slot is reused.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool operator==(const ObjectHandle&) const = default;
};

/// Base of everything with a lifetime: scene objects, components, assets. Every Object holds a
/// slot of the object table from construction to destruction.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ObjectHandle Handle() const { return handle_; }

    /// The live object a handle names, or nullptr.
    static Object* Resolve(ObjectHandle handle);
    static bool IsAlive(ObjectHandle handle) { return Resolve(handle) != nullptr; }
    /// Number of live objects in the table (tests and tools).
    static std::size_t LiveCount();

private:
    std::string name_;
    ObjectHandle handle_;
};

/// How anything is held beyond one call. Empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) handle_ = static_cast<const Object*>(object)->Handle();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* object = Object::Resolve(handle_);
        if constexpr (std::is_same_v<T, Object>) {
            return object;
        } else {
            return static_cast<T*>(object);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    /// Two refs are equal when they name the same live object, or are both empty.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* object) const { return Get() == object; }

    ObjectHandle Handle() const { return handle_; }
    /// The handle even if the object is gone; for remapping tables and diagnostics.
    static Ref FromHandle(ObjectHandle handle) {
        Ref ref;
        ref.handle_ = handle;
        return ref;
    }

private:
    ObjectHandle handle_;
};

/// Ref<T> downcast: empty when the object is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
