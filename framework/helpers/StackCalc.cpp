/*
 * Turns an item index into a position by splitting it into column, row and level, filling a row,
 * then a layer, then the next layer up.
 */
#include "framework/helpers/StackCalc.h"

#include <algorithm>

namespace Kelvo::Base::Runtime::Math {

StackCalc::StackCalc(Vector3Int layout, engine::Vector3 itemSize)
    : layout(layout), itemSize(itemSize) {}

StackCalc::StackCalc(int rows, int columns, engine::Vector3 itemSize, int maxHeight)
    : layout{rows, maxHeight, columns}, itemSize(itemSize) {}

engine::Vector3 StackCalc::GetPosition(int itemIndex) const {
    // An empty row or layer would divide by zero; one item per row is the nearest sound layout.
    const int perRow = std::max(layout.x, 1);
    const int rowsPerLayer = std::max(layout.z, 1);
    // With 2 per row and 3 rows, item 7 has column 1, row 0 and level 1, which puts it at 0.5, 1.5
    // and 1 item sizes along x, y and z.
    const int column = itemIndex % perRow;
    const int row = (itemIndex / perRow) % rowsPerLayer;
    const int level = itemIndex / (perRow * rowsPerLayer);
    const float x = itemSize.x * static_cast<float>(column) -
                    itemSize.x * (static_cast<float>(perRow - 1) * 0.5f);
    // The added half lifts the centre so that the bottom layer rests on y = 0.
    const float y = (static_cast<float>(level) + 0.5f) * itemSize.y;
    const float z = itemSize.z * (static_cast<float>(rowsPerLayer - 1) * 0.5f) -
                    itemSize.z * static_cast<float>(row);
    return {x, y, z};
}

}  // namespace Kelvo::Base::Runtime::Math
