#pragma once

#include "engine/data/FieldVisitor.h"
#include "engine/math/Vector3.h"

namespace Kelvo::Base::Runtime::Math {

/// Three ints x, y, z.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    void Fields(engine::FieldVisitor& v) {
        v.Field("x", x);
        v.Field("y", y);
        v.Field("z", z);
    }

    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

/// Places items in a stack: rows of layout.x items along +x centred on x = 0, layout.z rows
/// per layer stepping along -z centred on z = 0, then further layers one item higher.
/// layout.y is the maximum height in layers, kept for callers; it does not limit positions.
struct StackCalc {
    Vector3Int layout;
    engine::Vector3 itemSize = engine::Vector3::One();

    StackCalc() = default;
    StackCalc(Vector3Int layout, engine::Vector3 itemSize);
    /// rows items along x, columns rows along z.
    StackCalc(int rows, int columns, engine::Vector3 itemSize, int maxHeight = -1);

    /// The local centre of item itemIndex. A layout x or z below 1 counts as 1.
    engine::Vector3 GetPosition(int itemIndex) const;

    void Fields(engine::FieldVisitor& v) {
        v.Field("layout", layout);
        v.Field("itemSize", itemSize);
    }
};

}  // namespace Kelvo::Base::Runtime::Math
