#pragma once

#include "engine/data/FieldVisitor.h"

namespace engine {

/// A number field that data must give within [min, max]; `expected` says so in the error.
template <class T>
struct RangedValue {
    T* value;
    T min;
    T max;
    const char* expected;
};

template <class T>
struct FieldCodec<RangedValue<T>> {
    static void Read(const nlohmann::json& json, RangedValue<T>& ranged, ReadContext& context) {
        T read{};
        FieldCodec<T>::Read(json, read, context);
        if (!(read >= ranged.min && read <= ranged.max)) {
            detail::Expected(json, context, ranged.expected);
        }
        *ranged.value = read;
    }
    static nlohmann::json Write(const RangedValue<T>& ranged, const WriteContext& context) {
        return FieldCodec<T>::Write(*ranged.value, context);
    }
    static void Copy(RangedValue<T>& to, const RangedValue<T>& from, const CloneMap&) {
        *to.value = *from.value;
    }
};

/// Declares a plain number field whose data is checked when read; writing and copying see the
/// plain field.
template <class T>
void RangedField(FieldVisitor& visitor, const char* name, T& value, T min, T max,
                 const char* expected) {
    if (visitor.GetMode() == FieldVisitor::Mode::Read) {
        RangedValue<T> ranged{&value, min, max, expected};
        visitor.Field(name, ranged);
    } else {
        visitor.Field(name, value);
    }
}

}  // namespace engine
