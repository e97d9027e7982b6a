#pragma once

#include <cstdint>

#include "engine/data/EnumNames.h"

namespace Kelvo::Rankbrawl {

/// Which army a soldier fights for. Player soldiers travel forward along the path (towards
/// larger percents), enemy soldiers backward.
enum class Alliance : std::int32_t { Player = 0, Enemy = 1 };

}  // namespace Kelvo::Rankbrawl

template <>
struct engine::EnumNames<Kelvo::Rankbrawl::Alliance> {
    using Alliance = Kelvo::Rankbrawl::Alliance;
    static constexpr engine::EnumName<Alliance> values[] = {{"Player", Alliance::Player},
                                                            {"Enemy", Alliance::Enemy}};
};
