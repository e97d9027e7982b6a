#pragma once

#include "engine/data/EnumNames.h"

namespace Kelvo::Base {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

class DirectionHelper {
public:
    DirectionHelper() = delete;

    /// True for Up and Down or Left and Right, in either order; false for any other pair.
    static bool IsOpposite(Direction dir1, Direction dir2);
};

}  // namespace Kelvo::Base

template <>
struct engine::EnumNames<Kelvo::Base::Direction> {
    using Direction = Kelvo::Base::Direction;
    static constexpr engine::EnumName<Direction> values[] = {{"Up", Direction::Up},
                                                             {"Down", Direction::Down},
                                                             {"Left", Direction::Left},
                                                             {"Right", Direction::Right}};
};
