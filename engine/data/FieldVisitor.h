/*
 * Turns one declaration of an object's fields into four walks: reading JSON, writing it,
 * collecting field addresses and copying from them. A class's Fields calls Field once per member,
 * Field switches on the visitor's mode, and the FieldCodec chosen by the member's type does the
 * work. Codecs for lists and arrays call the codec of their element, and the one for records
 * starts a nested visitor, so data of any shape is handled by recursion. Reading ends with Finish,
 * and copying needs a Collect walk over the source before the Copy walk over the target.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/EnumNames.h"
#include "engine/data/ReadContext.h"
#include "engine/data/WriteContext.h"
#include "engine/scene/Object.h"

namespace engine {

// Only passed on by reference here, so a declaration is enough.
class CloneMap;

// Declared but not defined: a field whose type has no specialisation fails to compile instead of
// being skipped. The second parameter is there for enable_if to select whole families of types.
template <class T, class = void>
struct FieldCodec;

/// Walks the data fields of an object. A class declares its fields once, base class first:
///   void Fields(engine::FieldVisitor& v) override { Base::Fields(v); v.Field("speed", speed); }
/// and the same declaration serves reading data, writing it, and copying a live object.
class FieldVisitor {
public:
    // Fixed by the constructor chosen; each mode uses only the pointers that its constructor sets,
    // and the others stay null.
    enum class Mode { Read, Write, Collect, Copy };

    /// Reads the fields present in `object`; Finish() then refuses any key no field took.
    FieldVisitor(const nlohmann::json& object, ReadContext& context)
        : mode_(Mode::Read), in_(&object), read_(&context) {}
    // Fields are added to `out` under their names. Both arguments are held by pointer and must
    // outlive the visitor, as with the other constructors.
    FieldVisitor(nlohmann::json& out, const WriteContext& context)
        : mode_(Mode::Write), out_(&out), write_(&context) {}
    /// Collects the address of every field, for a copy.
    explicit FieldVisitor(std::vector<const void*>& collected)
        : mode_(Mode::Collect), collected_(&collected) {}
    /// Copies from the collected fields of an object of the same class.
    FieldVisitor(const std::vector<const void*>& source, const CloneMap& map)
        : mode_(Mode::Copy), source_(&source), map_(&map) {}

    Mode GetMode() const { return mode_; }

    // Handles one field in the current mode. When reading, a key missing from the object is no
    // error: `value` keeps what it held, so defaults set by the class survive.
    template <class T>
    void Field(const char* name, T& value);

    /// In Read mode: fails on a key of the object that no field took.
    void Finish(const char* owner) const;

private:
    Mode mode_;
    const nlohmann::json* in_ = nullptr;
    ReadContext* read_ = nullptr;
    // Names found in the object so far, in Read mode; Finish treats the remaining keys as unknown.
    std::vector<std::string> taken_;
    nlohmann::json* out_ = nullptr;
    const WriteContext* write_ = nullptr;
    std::vector<const void*>* collected_ = nullptr;
    const std::vector<const void*>* source_ = nullptr;
    // Index into source_ of the next field to copy; it advances by one with each Field call in
    // Copy mode.
    std::size_t next_ = 0;
    const CloneMap* map_ = nullptr;
};

/// Reads `value` from `json` with its codec; `what` names it in errors.
template <class T>
void ReadValue(const nlohmann::json& json, T& value, ReadContext& context) {
    FieldCodec<T>::Read(json, value, context);
}
template <class T>
nlohmann::json WriteValue(const T& value, const WriteContext& context) {
    return FieldCodec<T>::Write(value, context);
}
template <class T>
void CopyValue(T& to, const T& from, const CloneMap& map) {
    FieldCodec<T>::Copy(to, from, map);
}

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
    switch (mode_) {
        case Mode::Read: {
            auto it = in_->find(name);
            if (it == in_->end()) return;
            // Recorded by name for Finish, and only when the key is present.
            taken_.emplace_back(name);
            // Lives until the value is read, so that an error inside the codec points at this
            // field.
            PointerScope scope(*read_, std::string(name));
            FieldCodec<T>::Read(*it, value, *read_);
            return;
        }
        case Mode::Write:
            (*out_)[name] = FieldCodec<T>::Write(value, *write_);
            return;
        case Mode::Collect:
            // The address is only good while the source object stays alive and in place, and a
            // vector field counts as one entry, not one per element.
            collected_->push_back(&value);
            return;
        case Mode::Copy:
            // The cast relies on position alone: the source and target must visit the same fields
            // in the same order with the same types. A Fields that skips a member depending on its
            // state would pair the wrong addresses.
            FieldCodec<T>::Copy(value, *static_cast<const T*>((*source_)[next_++]), *map_);
            return;
    }
}

namespace detail {

std::string JsonKind(const nlohmann::json& json);
// Callers count on this not returning: they go on to convert the value without a further check.
[[noreturn]] void Expected(const nlohmann::json& json, ReadContext& context, const char* what);
/// A number that fits a float (converting one that does not is undefined behaviour).
float ReadFloat(const nlohmann::json& json, ReadContext& context);
/// A whole number that fits an int.
int ReadInt(const nlohmann::json& json, ReadContext& context);

// Reads a list of numbers whose length must be one of `sizes`: with {3, 4}, a list of 2 or a lone
// number is refused with `what` as the expectation. The result has as many floats as the list, so
// the caller can tell which size was given.
template <class T>
std::vector<float> ReadFloats(const nlohmann::json& json, ReadContext& context,
                              std::initializer_list<std::size_t> sizes, const char* what) {
    bool sized = false;
    for (std::size_t size : sizes) sized = sized || (json.is_array() && json.size() == size);
    if (!sized) Expected(json, context, what);
    std::vector<float> out;
    for (std::size_t i = 0; i < json.size(); ++i) {
        PointerScope scope(context, i);
        out.push_back(ReadFloat(json[i], context));
    }
    return out;
}

template <class T, class = void>
struct HasFields : std::false_type {};
// Chosen when calling Fields with a FieldVisitor compiles for a T; otherwise the false case above
// applies.
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<FieldVisitor&>()))>>
    : std::true_type {};

}  // namespace detail

// Plain values copy by assignment.
template <class T>
struct PlainCopy {
    static void Copy(T& to, const T& from, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static void Read(const nlohmann::json& json, bool& value, ReadContext& context) {
        if (!json.is_boolean()) detail::Expected(json, context, "true or false");
        value = json.get<bool>();
    }
    static nlohmann::json Write(bool value, const WriteContext&) { return value; }
};

// bool counts as an integral type in C++, so it is excluded here to keep its own codec.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCopy<T> {
    static void Read(const nlohmann::json& json, T& value, ReadContext& context) {
        if (json.is_number_integer()) {
            // Large unsigned values don't fit an int64, so they are compared as uint64. For a
            // uint8_t, 300 is above 255 and is refused before the cast.
            if (json.is_number_unsigned()) {
                auto v = json.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                    detail::Expected(json, context, "a smaller whole number");
                }
                value = static_cast<T>(v);
                return;
            }
            auto v = json.get<std::int64_t>();
            // The upper bound is compared as uint64 because the maximum of a uint64_t, cast to
            // int64, would be -1 and refuse every positive number. The lower bound refuses -1 for
            // unsigned types and -129 for an int8_t.
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) >
                              static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                detail::Expected(json, context, "a whole number in range");
            }
            value = static_cast<T>(v);
            return;
        }
        detail::Expected(json, context, "a whole number");
    }
    static nlohmann::json Write(T value, const WriteContext&) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& json, T& value, ReadContext& context) {
        if constexpr (std::is_same_v<T, float>) {
            value = detail::ReadFloat(json, context);
        } else {
            if (!json.is_number()) detail::Expected(json, context, "a number");
            value = json.get<T>();
        }
    }
    static nlohmann::json Write(T value, const WriteContext&) {
        // JSON has no notation for NaN or infinity, so they are written as null.
        return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
    }
};

/// A string may be null in data; it reads as empty.
template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static void Read(const nlohmann::json& json, std::string& value, ReadContext& context) {
        if (json.is_null()) {
            value.clear();
            return;
        }
        if (!json.is_string()) detail::Expected(json, context, "a string");
        value = json.get<std::string>();
    }
    static nlohmann::json Write(const std::string& value, const WriteContext&) { return value; }
};

// Names match exactly, including case, and a number must equal a listed value, so reading can't
// produce an enum value outside the table.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    static_assert(HasEnumNames<E>::value, "an enum field needs engine::EnumNames<E>");
    static void Read(const nlohmann::json& json, E& value, ReadContext& context) {
        if (json.is_string()) {
            const std::string text = json.get<std::string>();
            for (const auto& entry : EnumNames<E>::values) {
                if (entry.name == text) {
                    value = entry.value;
                    return;
                }
            }
        } else if (json.is_number_integer()) {
            const auto number = json.get<std::int64_t>();
            for (const auto& entry : EnumNames<E>::values) {
                if (static_cast<std::int64_t>(entry.value) == number) {
                    value = entry.value;
                    return;
                }
            }
        }
        // Reached by an unknown name, an unlisted number and any other kind of JSON; the message
        // lists the accepted names, as in "one of Player, Enemy".
        std::string names;
        for (const auto& entry : EnumNames<E>::values) {
            names += (names.empty() ? "" : ", ") + std::string(entry.name);
        }
        detail::Expected(json, context, ("one of " + names).c_str());
    }
    static nlohmann::json Write(E value, const WriteContext&) {
        // The first entry with the value wins, so if two names share a value, the earlier one is
        // written.
        for (const auto& entry : EnumNames<E>::values) {
            if (entry.value == value) return std::string(entry.name);
        }
        return static_cast<std::int64_t>(value);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& json, std::vector<T>& value, ReadContext& context) {
        if (!json.is_array()) detail::Expected(json, context, "a list");
        // Elements are read into a new list that replaces the old one only once all have
        // succeeded. A failure leaves `value` as it was, and fields missing from an element get
        // the defaults of a new T, not those of the old element.
        std::vector<T> read(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            PointerScope scope(context, i);
            FieldCodec<T>::Read(json[i], read[i], context);
        }
        value = std::move(read);
    }
    static nlohmann::json Write(const std::vector<T>& value, const WriteContext& context) {
        // Starts as an array so that an empty vector is written as [] and not as null.
        nlohmann::json out = nlohmann::json::array();
        for (const T& element : value) out.push_back(FieldCodec<T>::Write(element, context));
        return out;
    }
    // Goes element by element, not by assignment, so that each element's codec receives the map.
    static void Copy(std::vector<T>& to, const std::vector<T>& from, const CloneMap& map) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(to[i], from[i], map);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const nlohmann::json& json, std::array<T, N>& value, ReadContext& context) {
        if (!json.is_array() || json.size() != N) {
            detail::Expected(json, context, ("a list of " + std::to_string(N)).c_str());
        }
        // Unlike a vector, the array is filled in place: a failure at index 2 leaves elements 0
        // and 1 already replaced.
        for (std::size_t i = 0; i < N; ++i) {
            PointerScope scope(context, i);
            FieldCodec<T>::Read(json[i], value[i], context);
        }
    }
    static nlohmann::json Write(const std::array<T, N>& value, const WriteContext& context) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& element : value) out.push_back(FieldCodec<T>::Write(element, context));
        return out;
    }
    static void Copy(std::array<T, N>& to, const std::array<T, N>& from, const CloneMap& map) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(to[i], from[i], map);
    }
};

/// A plain record (not an Object) with a Fields member is a nested JSON object.
template <class T>
struct FieldCodec<T, std::enable_if_t<detail::HasFields<T>::value && !std::is_base_of_v<Object, T>>> {
    static void Read(const nlohmann::json& json, T& value, ReadContext& context) {
        if (!json.is_object()) detail::Expected(json, context, "an object of fields");
        // The nested visitor has its own list of taken keys, so Finish checks this record's keys
        // alone. Fields missing from the JSON keep their values.
        FieldVisitor visitor(json, context);
        value.Fields(visitor);
        visitor.Finish("this record");
    }
    static nlohmann::json Write(const T& value, const WriteContext& context) {
        // Starts as an object so that a record that visits no fields is written as {} and not as
        // null.
        nlohmann::json out = nlohmann::json::object();
        FieldVisitor visitor(out, context);
        // Fields is not const because the same declaration also reads; in Write mode the visitor
        // only looks at the values.
        const_cast<T&>(value).Fields(visitor);
        return out;
    }
    static void Copy(T& to, const T& from, const CloneMap& map) {
        // Two walks pair the fields by position: with two fields, the first stores two addresses
        // and the second takes entries 0 and 1. A record inside this one is a single entry here,
        // and its codec runs its own two walks.
        std::vector<const void*> fields;
        FieldVisitor collect(fields);
        const_cast<T&>(from).Fields(collect);
        FieldVisitor copy(fields, map);
        to.Fields(copy);
    }
};

}  // namespace engine

#include "engine/data/MathCodecs.h"
#include "engine/data/RefCodecs.h"
