#pragma once

#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

/// Specialise beside an enum that data names, with every value:
///   template <> struct engine::EnumNames<Alliance> {
///       static constexpr engine::EnumName<Alliance> values[] = {{"Player", Alliance::Player}, ...};
///   };
/// Data may give the name or the number; other numbers are out of range.
template <class E>
struct EnumNames;

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::values)>> : std::true_type {};

}  // namespace engine
