/*
 * Recognises opposing directions by matching the two opposite pairs in both orders, with equal
 * directions ruled out first.
 */
#include "framework/helpers/Direction.h"

namespace Kelvo::Base {

bool DirectionHelper::IsOpposite(Direction dir1, Direction dir2) {
    if (dir1 == dir2) return false;
    const auto pair = [&](Direction a, Direction b) {
        return (dir1 == a && dir2 == b) || (dir1 == b && dir2 == a);
    };
    return pair(Direction::Up, Direction::Down) || pair(Direction::Left, Direction::Right);
}

}  // namespace Kelvo::Base
